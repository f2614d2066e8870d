"""Prints how each sheet of a workbook opens: its frozen panes, its
autofilter and the sheet's _FilterDatabase name, read with openpyxl (XLSX)
or xlrd (XLS). One line per sheet:
  <name>|frozen=<first scrolling cell or ->|filter=<range or ->|name=<range or ->
Usage: dump_sheet_view.py FILE
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def column_letters(index):
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


def dump_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    names = {}
    with zipfile.ZipFile(path) as archive:
        root = ET.fromstring(archive.read("xl/workbook.xml"))
        for name in root.iter(MAIN + "definedName"):
            if name.get("name") == "_xlnm._FilterDatabase":
                names[int(name.get("localSheetId"))] = name.text
    for index, sheet in enumerate(book.worksheets):
        frozen = sheet.freeze_panes or "-"
        filt = sheet.auto_filter.ref or "-"
        print("%s|frozen=%s|filter=%s|name=%s" % (sheet.title, frozen, filt, names.get(index, "-")))


def dump_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    names = {}
    for name in book.name_obj_list:
        if name.name == "_FilterDatabase":
            _, rlo, rhi, clo, chi = name.area2d()
            names[name.scope] = "%s!$%s$%d:$%s$%d%s" % (
                book.sheet_by_index(name.scope).name, column_letters(clo), rlo + 1, column_letters(chi - 1), rhi,
                "(hidden)" if name.hidden else "")
    for index, sheet in enumerate(book.sheets()):
        if sheet.panes_are_frozen:
            frozen = column_letters(sheet.vert_split_pos) + str(sheet.horz_split_pos + 1)
        else:
            frozen = "-"
        print("%s|frozen=%s|filter=?|name=%s" % (sheet.name, frozen, names.get(index, "-")))


if __name__ == "__main__":
    target = sys.argv[1]
    if target.lower().endswith(".xlsx"):
        dump_xlsx(target)
    else:
        dump_xls(target)
