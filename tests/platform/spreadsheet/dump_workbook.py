"""Prints a workbook's sheets in one text form for XLSX (openpyxl) and XLS
(xlrd), so that the tests compare both formats with the same expectations.

One line per sheet ("SHEET <name>"), then one per row: the cells separated
by tabs, each "-" (empty), "s:<text>", "n:<float repr>" or
"d:<yyyy-mm-dd hh:mm:ss>", followed by "|<number format>" unless General and
"*" when bold. "WIDTHS" lines give column widths in characters.
--tail N prints only the last N rows of each sheet (reading the sheets as
streams, for sheets too large to hold), after a "ROWS" line.
Usage: dump_workbook.py FILE [--widths] [--count-only] [--tail N]
"""
import datetime
import sys


def fmt_date(value):
    value = value + datetime.timedelta(microseconds=500000)
    return value.strftime("%Y-%m-%d %H:%M:%S")


def cell_text(kind, value, number_format, bold):
    if kind == "empty":
        return "-"
    if kind == "s":
        text = "s:" + value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
    elif kind == "d":
        text = "d:" + fmt_date(value)
    else:
        text = "n:" + repr(float(value))
    if number_format and number_format != "General":
        text += "|" + number_format
    if bold:
        text += "*"
    return text


def xlsx_row_text(row):
    cells = []
    for cell in row:
        value = cell.value
        if value is None:
            kind = "empty"
        elif isinstance(value, str):
            kind = "s"
        elif isinstance(value, datetime.datetime):
            kind = "d"
        else:
            kind = "n"
        bold = value is not None and bool(cell.font and cell.font.b)
        fmt = cell.number_format if value is not None and kind != "s" else None
        cells.append(cell_text(kind, value, fmt, bold))
    return "\t".join(cells)


def dump_xlsx_tail(path, tail):
    import collections
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    for sheet in book.worksheets:
        print("SHEET " + sheet.title)
        last = collections.deque(maxlen=tail)
        count = 0
        for row in sheet.iter_rows():
            count += 1
            last.append(xlsx_row_text(row))
        print("ROWS %d" % count)
        for line in last:
            print(line)


def dump_xlsx(path, widths, count_only):
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print("SHEET " + sheet.title)
        if count_only:
            print("ROWS %d" % sheet.max_row)
            continue
        if widths:
            print("WIDTHS " + " ".join(
                "%.2f" % (sheet.column_dimensions[get_column_letter(c)].width or 0)
                for c in range(1, sheet.max_column + 1)))
        for row in sheet.iter_rows():
            print(xlsx_row_text(row))


def dump_xls(path, widths, count_only):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print("SHEET " + sheet.name)
        if count_only:
            print("ROWS %d" % sheet.nrows)
            continue
        if widths:
            print("WIDTHS " + " ".join(
                "%.2f" % (sheet.colinfo_map[c].width / 256.0 if c in sheet.colinfo_map else 0)
                for c in range(sheet.ncols)))
        for r in range(sheet.nrows):
            cells = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    cells.append("-")
                    continue
                xf = book.xf_list[cell.xf_index]
                bold = bool(book.font_list[xf.font_index].bold)
                fmt = book.format_map[xf.format_key].format_str
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    cells.append(cell_text("s", cell.value, None, bold))
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    value = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
                    cells.append(cell_text("d", value, fmt, bold))
                else:
                    cells.append(cell_text("n", cell.value, fmt, bold))
            print("\t".join(cells))


def main():
    path = sys.argv[1]
    widths = "--widths" in sys.argv
    count_only = "--count-only" in sys.argv
    sys.stdout.reconfigure(encoding="utf-8")
    if "--tail" in sys.argv:
        dump_xlsx_tail(path, int(sys.argv[sys.argv.index("--tail") + 1]))
    elif path.lower().endswith(".xlsx"):
        dump_xlsx(path, widths, count_only)
    else:
        dump_xls(path, widths, count_only)


main()
