#include "TextTable.h"

#include <gtest/gtest.h>

TEST(TextTable, KeepsCellsInAnyOrderAndReportsEmptyOnes)
{
    TextTable t(3, 4);
    t.setCell(0, 0, u"name");
    t.setCell(0, 1, u"1");
    t.setCell(0, 3, u"3");
    t.setCell(0, 2, u"2"); // inserted between stored rows
    t.setCell(0, 1, u"один"); // replaced
    t.setCell(2, 5, u"beyond"); // beyond the declared size: kept, not shown
    EXPECT_EQ(t.cell(0, 0), "name");
    EXPECT_EQ(t.cell(0, 1), QString::fromUtf8("один"));
    EXPECT_EQ(t.cell(0, 2), "2");
    EXPECT_EQ(t.cell(0, 3), "3");
    EXPECT_TRUE(t.isCellEmpty(1, 0));
    EXPECT_EQ(t.cell(2, 5), "beyond");
    EXPECT_EQ(t.storedRowCount(2), 6);
    EXPECT_EQ(t.rowCount(), 4);
    t.setCell(0, 2, u""); // removing a cell
    EXPECT_TRUE(t.isCellEmpty(0, 2));
    EXPECT_EQ(t.cell(0, 3), "3");
    EXPECT_EQ(t.cell(-1, 0), "");
    // A cell may start with U+FEFF; it is text, not a byte-order mark.
    const QString marked = QString(QChar(0xFEFF)) + u'b';
    t.setCell(1, 1, marked);
    EXPECT_EQ(t.cell(1, 1), marked);
    EXPECT_EQ(t.cell(9, 9), "");
}

TEST(TextTable, DeclaredSizeCostsNothing)
{
    TextTable t(65535, 65535);
    t.setCell(0, 0, u"a");
    EXPECT_EQ(t.storedColumnCount(), 1);
    EXPECT_EQ(t.storedCellCount(), 1u);
}
