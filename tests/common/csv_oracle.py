"""Python's csv module and pandas as the oracle for the CSV reader and writer.

  csv_oracle.py read FILE OUT.json
      reads FILE with csv.reader (utf-8-sig, the separator sniffed by the file's own header line) and
      with pandas.read_csv (its defaults, every value as text); writes {"csv": rows, "pandas": rows},
      pandas' rows being the column names followed by the values.
  csv_oracle.py write ROWS.json OUT DELIMITER QUOTING ENCODING TERMINATOR
      writes the rows (a JSON list of lists of text) with csv.writer: DELIMITER "comma", "semicolon"
      or "tab"; QUOTING "minimal" or "all"; ENCODING a Python codec; TERMINATOR "crlf" or "lf".
"""
import csv
import json
import sys

DELIMITERS = {"comma": ",", "semicolon": ";", "tab": "\t"}
QUOTING = {"minimal": csv.QUOTE_MINIMAL, "all": csv.QUOTE_ALL}
TERMINATORS = {"crlf": "\r\n", "lf": "\n"}


def read(path, out):
    import pandas

    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = [row for row in csv.reader(f)]
    frame = pandas.read_csv(path, dtype=str, keep_default_na=False)
    table = [list(frame.columns)] + frame.values.tolist()
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"csv": rows, "pandas": table}, f)  # \u escapes: Qt drops a raw leading U+FEFF


def write(rows_path, out, delimiter, quoting, encoding, terminator):
    with open(rows_path, encoding="utf-8") as f:
        rows = json.load(f)
    with open(out, "w", encoding=encoding, newline="") as f:
        writer = csv.writer(f, delimiter=DELIMITERS[delimiter], quoting=QUOTING[quoting],
                            lineterminator=TERMINATORS[terminator])
        writer.writerows(rows)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3])
    else:
        write(*sys.argv[2:8])
