#!/usr/bin/python3
"""Makes the example files of this folder.

    /usr/bin/python3 examples/generate.py [--out DIR] [--derived-only]

Measured series come from R's datasets package (Debian's r-base-core), read through Rscript; the
oscillators are integrated here with a fourth-order Runge-Kutta scheme in plain Python floats, so
the derived files come out byte for byte the same on every machine. examples/README.md names the
source and licence of every file.

Files are written in the suite's own formats: data base files (.qsdb) and projects (.qsp) as the
converter and the workbench write them (two size lines, then every non-empty cell column after
column; blanks removed and decimal points turned into commas in data base files; CR LF after every
line), the workbook (.xlsx) through openpyxl.
"""
import argparse
import csv
import io
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


# ---- the suite's file formats ----------------------------------------------------------------

def number(value, digits=6):
    """A value as the workbench's grid holds it: general form, decimal comma."""
    if isinstance(value, int):
        return str(value)
    text = f"{value:.{digits}g}"
    if text == "-0":
        text = "0"
    return text.replace(".", ",")


def cell_block(columns):
    """Every non-empty cell, column after column: the name, then the values."""
    lines = []
    for name, values in columns:
        lines.append(name)
        lines.extend(values)
    return lines


def table_size(columns):
    return len(columns), 1 + max(len(values) for _, values in columns)


def write_lines(path, lines):
    for line in lines:
        if "\r" in line or "\n" in line:
            raise ValueError(f"{path}: a cell holds a line break: {line!r}")
    data = "".join(line + "\r\n" for line in lines).encode("ascii")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def data_base_file(path, columns):
    """columns: [(name, [cell text, ...]), ...]; cells as the converter writes them."""
    def transform(text):
        return "".join(text.split()).replace(".", ",")

    cols = [(transform(name), [transform(v) for v in values if v.strip()]) for name, values in columns]
    for name, _ in cols:
        if is_number(name):
            raise ValueError(f"{path}: the column name {name} reads as a number")
    count, rows = table_size(cols)
    write_lines(path, [str(count), str(rows)] + cell_block(cols))


def is_number(text):
    try:
        float(text.replace(",", "."))
        return True
    except ValueError:
        return False


def project_file(path, columns, schedules=(), phase=None, pseudo=None):
    """A project: the table, up to six schedule curves (column, smoothing 1 No / 2 LSM / 3 Spline,
    derivative, LSM degree), the phase portrait (column, 1 LSM / 2 Spline, degree) and the
    pseudo-phase portrait (X column, Y column, 1 LSM / 2 Spline, degree)."""
    count, rows = table_size(columns)
    lines = [str(count), str(rows)] + ["-1"] * 31
    for i, (column, smoothing, derivative, degree) in enumerate(schedules[:6]):
        lines[2 + 4 * i: 6 + 4 * i] = [str(column), str(smoothing), "1" if derivative else "0", str(degree)]
    if phase:
        lines[26:29] = [str(v) for v in phase]
    if pseudo:
        lines[29:33] = [str(v) for v in pseudo]
    write_lines(path, lines + cell_block(columns))


# ---- measured series from R ------------------------------------------------------------------

def r_table(expression):
    """A data frame evaluated by Rscript, as rows of text with up to 15 significant digits."""
    script = f"write.csv({expression}, stdout(), row.names = FALSE)"
    out = subprocess.run(["Rscript", "--vanilla", "-e", f"options(digits = 15); {script}"],
                         check=True, capture_output=True, text=True).stdout
    rows = list(csv.reader(io.StringIO(out)))
    return rows[0], rows[1:]


def columns_of(header, rows, names):
    """Renames the columns and keeps the given ones, in the given order."""
    index = {h: i for i, h in enumerate(header)}
    return [(new, [r[index[old]] for r in rows if r[index[old]] not in ("", "NA")]) for old, new in names]


def measured(out):
    # Mauna Loa CO2, monthly means 1959-1997: a workbook and a project.
    header, rows = r_table("data.frame(Year = floor(time(co2) + 1e-9), Month = cycle(co2), CO2 = as.numeric(co2))")
    co2 = columns_of(header, rows, [("Year", "Year"), ("Month", "Month"), ("CO2", "CO2_ppm")])
    write_workbook(os.path.join(out, "mauna-loa-co2.xlsx"), "Mauna Loa CO2",
                   [("Year", int), ("Month", int), ("CO2 (ppm)", float)], rows)
    project_file(os.path.join(out, "mauna-loa-co2.qsp"), [(n, [number_text(v) for v in vs]) for n, vs in co2],
                 schedules=[(2, 1, False, 7), (2, 2, False, 2), (2, 3, True, 7)],
                 phase=(2, 2, 7))

    # Three annual series over the years they share, 1875-1934.
    header, rows = r_table(
        "data.frame(Year = 1875:1934, Nile = as.numeric(window(Nile, 1875, 1934)),"
        " Huron = as.numeric(window(LakeHuron, 1875, 1934)), Lynx = as.numeric(window(lynx, 1875, 1934)))")
    data_base_file(os.path.join(out, "annual-series-1875-1934.qsdb"),
                   columns_of(header, rows, [("Year", "Year"), ("Nile", "Nile_flow"),
                                             ("Huron", "Huron_level_ft"), ("Lynx", "Lynx_trapped")]))

    # Body temperature and activity of two beavers, every ten minutes.
    beavers = []
    for n in (1, 2):
        header, rows = r_table(f"beaver{n}")
        beavers += columns_of(header, rows, [("time", f"Beaver{n}_time"), ("temp", f"Beaver{n}_temp_C"),
                                             ("activ", f"Beaver{n}_active")])
    data_base_file(os.path.join(out, "beaver-body-temperature.qsdb"), beavers)

    # Old Faithful: eruption length and the wait before it.
    header, rows = r_table("faithful")
    data_base_file(os.path.join(out, "old-faithful.qsdb"),
                   columns_of(header, rows, [("eruptions", "Eruption_min"), ("waiting", "Waiting_min")]))


def number_text(text):
    return text.replace(".", ",")


def write_workbook(path, sheet, header, rows):
    import datetime
    import openpyxl

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = sheet
    ws.append([name for name, _ in header])
    for row in rows:
        ws.append([kind(float(v)) if kind is int else kind(v) for (_, kind), v in zip(header, row)])
    when = datetime.datetime(2026, 12, 21)
    wb.properties.created = wb.properties.modified = when
    wb.properties.creator = "examples/generate.py"
    wb.save(path)


# ---- derived series: three oscillators integrated numerically --------------------------------

def rk4(f, state, h, steps):
    for _ in range(steps):
        k1 = f(state)
        k2 = f([s + h / 2 * k for s, k in zip(state, k1)])
        k3 = f([s + h / 2 * k for s, k in zip(state, k2)])
        k4 = f([s + h * k for s, k in zip(state, k3)])
        state = [s + h / 6 * (a + 2 * b + 2 * c + d) for s, a, b, c, d in zip(state, k1, k2, k3, k4)]
    return state


SAMPLES = 1000        # within the 1311 values a spline may smooth
SAMPLE_STEP = 0.05    # time between samples
SUBSTEPS = 50         # integration steps per sample


def trajectory(f, start):
    state, out = list(start), [list(start)]
    for _ in range(SAMPLES - 1):
        state = rk4(f, state, SAMPLE_STEP / SUBSTEPS, SUBSTEPS)
        out.append(state)
    return out


def van_der_pol(mu):
    return lambda s: [s[1], mu * (1 - s[0] * s[0]) * s[1] - s[0]]


def damped_pendulum(damping, omega2):
    return lambda s: [s[1], -damping * s[1] - omega2 * math.sin(s[0])]


def lorenz(sigma, rho, beta):
    return lambda s: [sigma * (s[1] - s[0]), s[0] * (rho - s[2]) - s[1], s[0] * s[1] - beta * s[2]]


def oscillator_columns():
    vdp = trajectory(van_der_pol(1.5), [0.5, 0.0])
    pendulum = trajectory(damped_pendulum(0.15, 1.0), [2.5, 0.0])
    lz = trajectory(lorenz(10.0, 28.0, 8.0 / 3.0), [1.0, 1.0, 1.0])

    def col(name, values):
        return name, [number(v) for v in values]

    return [
        col("t", [k * SAMPLE_STEP for k in range(SAMPLES)]),
        col("VanderPol_x", [s[0] for s in vdp]),
        col("VanderPol_v", [s[1] for s in vdp]),
        col("Pendulum_angle", [s[0] for s in pendulum]),
        col("Pendulum_velocity", [s[1] for s in pendulum]),
        col("Lorenz_x", [s[0] for s in lz]),
        col("Lorenz_y", [s[1] for s in lz]),
        col("Lorenz_z", [s[2] for s in lz]),
    ]


def derived(out):
    columns = oscillator_columns()
    data_base_file(os.path.join(out, "oscillators.qsdb"), columns)
    # The project: the Van der Pol signal raw, the pendulum's angle by spline and its derivative;
    # the pendulum's phase portrait spirals in; the Lorenz attractor's x against z.
    project_file(os.path.join(out, "oscillators.qsp"), columns,
                 schedules=[(1, 1, False, 7), (3, 3, False, 7), (3, 3, True, 7)],
                 phase=(3, 2, 7), pseudo=(5, 7, 2, 7))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=HERE, help="folder to write into (default: this folder)")
    parser.add_argument("--derived-only", action="store_true",
                        help="only the numerically integrated files (no R needed)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    derived(args.out)
    if not args.derived_only:
        measured(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
