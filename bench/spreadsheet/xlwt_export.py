"""Writes the benchmark rows (see bench_rows.h) with xlwt: the comparison
side of the XLS benchmark. Usage: xlwt_export.py ROWS FILE"""
import sys

import xlwt

ORIGINS = ["FAT", "DEV", "ADT"]
DESCRIPTIONS = ["Cobrança Bancária", "Cobrança em Carteira", "Cheque Pré-datado"]
USERS = ["ana", "bruno", "carla", "diego"]
COLUMNS = [("Origem", "text", 67), ("Esp. Cobrança", "int", 107), ("Descrição", "text", 175),
           ("Conta Contábil", "text", 119), ("Chave", "int", 73), ("Título", "text", 70),
           ("Cliente", "int", 62), ("Razão Social", "text", 275), ("Emissão", "date", 92),
           ("Vencimento", "date", 90), ("Valor", "money", 109), ("Valor Aberto", "money", 105),
           ("Criação", "datetime", 125), ("Usuário", "text", 100)]


def main():
    rows = int(sys.argv[1])
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Dados")
    bold = xlwt.easyxf("font: bold on")
    styles = {
        "text": xlwt.easyxf(""),
        "int": xlwt.easyxf(num_format_str="0"),
        "money": xlwt.easyxf(num_format_str="#,##0.00"),
        "date": xlwt.easyxf(num_format_str="dd/mm/yyyy"),
        "datetime": xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm:ss"),
    }
    money_bold = xlwt.easyxf("font: bold on", num_format_str="#,##0.00")
    for c, (caption, kind, width) in enumerate(COLUMNS):
        sheet.write(0, c, caption, bold)
        sheet.col(c).width = round(width * 256 / 7)
    s = [styles[kind] for _, kind, _ in COLUMNS]
    cents10 = cents11 = 0
    for row in range(rows):
        client = (row * 7) % 10000 + 1
        r = sheet.row(row + 1)
        r.write(0, ORIGINS[row % 3], s[0])
        r.write(1, row % 17 + 1, s[1])
        r.write(2, DESCRIPTIONS[row % 3], s[2])
        r.write(3, "1.1.2.01.%04d" % (row % 500), s[3])
        r.write(4, row + 1, s[4])
        r.write(5, "T%d" % (row + 1), s[5])
        r.write(6, client, s[6])
        r.write(7, "Cliente %d Comércio Ltda" % client, s[7])
        r.write(8, 45000 + row % 365, s[8])
        r.write(9, 45030 + row % 365, s[9])
        r.write(10, ((row * 37) % 100000) / 100.0 + 10, s[10])
        r.write(11, ((row * 13) % 50000) / 100.0, s[11])
        r.write(12, 45000 + row % 365 + (row % 86400) / 86400.0, s[12])
        r.write(13, USERS[row % 4], s[13])
        cents10 += (row * 37) % 100000 + 1000
        cents11 += (row * 13) % 50000
        if row % 1000 == 999:
            sheet.flush_row_data()
    sheet.write(rows + 1, 10, cents10 / 100.0, money_bold)
    sheet.write(rows + 1, 11, cents11 / 100.0, money_bold)
    book.save(sys.argv[2])


main()
