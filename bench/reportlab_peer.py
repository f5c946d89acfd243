"""The peer of the engine's benchmark: the synthetic daily report laid out and written with
ReportLab's canvas API (not its slower table layer), page compression on, from the rows the
benchmark wrote. Same geometry, fonts and page breaks as the engine's template.

Usage: /usr/bin/python3 reportlab_peer.py rows.tsv out.pdf  -> prints "pages=N seconds=S"
"""
import sys
import time

from reportlab.lib.pagesizes import A4, landscape
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONTS = "/usr/share/fonts/truetype/liberation2/"
pdfmetrics.registerFont(TTFont("Sans", FONTS + "LiberationSans-Regular.ttf"))
pdfmetrics.registerFont(TTFont("Sans-Bold", FONTS + "LiberationSans-Bold.ttf"))

PT = 72.0 / 25400.0  # points per micrometre
PAGE_W, PAGE_H = landscape(A4)
MARGIN = 6350
WIDTH = 297000 - 2 * MARGIN
PEN = 265

# field index in the row (after LINHA), left, width, memo, alignment
COLUMNS = [
    ("Lote", 1058, 5559, False, "R"), ("Curral", 8467, 14910, True, "C"),
    ("Data de Chegada", 25400, 25210, False, "C"), ("Pecuarista", 52478, 49377, True, "L"),
    ("Propriedade Rural", 103895, 35892, True, "L"), ("Cidade", 141555, 43788, True, "C"),
    ("Macho", 186974, 10054, False, "R"), ("Fêmea", 198879, 8559, False, "R"),
    ("Total", 210171, 8467, False, "R"), ("Habilitação", 221989, 15002, False, "C"),
    ("Placa", 239540, 19226, False, "C"), ("GTA", 260351, 21886, True, "L"),
]
SEPARATORS = [7758, 24427, 51676, 103096, 140843, 185736, 197291, 208842, 220223, 238477, 259206]
SUM_SEPARATORS = [185738, 197290, 208842, 220224]
SUMS = [(7, 187061, 9174), (8, 198879, 8559), (9, 210347, 8291)]


# Line spacing from the font's horizontal header (1854 and 434 of 2048 units in regular and bold),
# as Qt measures it; ReportLab's own ascent comes from another table and would break the pages
# elsewhere than the engine does.
ASCENT, DESCENT = 1854 / 2048, 434 / 2048


class Style:
    def __init__(self, points, bold):
        self.name = "Sans-Bold" if bold else "Sans"
        self.size = points
        self.ascent = round(ASCENT * points / PT)
        self.line_height = round((ASCENT + DESCENT) * points / PT)

    def advance(self, text):
        return pdfmetrics.stringWidth(text, self.name, self.size) / PT


SMALL = Style(7, False)


def wrap(text, limit):
    lines, line, line_width = [], "", 0
    space = SMALL.advance(" ")
    for word in text.split():
        w = SMALL.advance(word)
        if line and line_width + space + w <= limit:
            line += " " + word
            line_width += space + w
            continue
        if line:
            lines.append(line)
        line, line_width = word, w
    lines.append(line)
    return lines


class Peer:
    def __init__(self, rows, out):
        self.rows = rows
        self.c = canvas.Canvas(out, pagesize=(PAGE_W, PAGE_H), pageCompression=1)
        self.c.setLineWidth(PEN * PT)
        self.styles = {key: Style(*key) for key in
                       [(14, True), (8, False), (8, True), (9, True), (10, True), (7, True),
                        (9, False), (10, False)]}
        self.page = 0
        self.open = False
        self.has_body = False
        self.cursor = self.body_bottom = self.fresh_body = 0
        self.seq_sums, self.line_sums, self.totals = [0] * 3, [0] * 3, [0] * 3
        self.font = None

    # -- drawing in micrometres from the printable area's corner, y downwards --
    def text(self, style, s, left, box_width, baseline, align):
        if not s:
            return
        if self.font is not style:
            self.c.setFont(style.name, style.size)
            self.font = style
        x, y = (MARGIN + left) * PT, PAGE_H - (MARGIN + baseline) * PT
        if align == "L":
            self.c.drawString(x, y, s)
        elif align == "R":
            self.c.drawRightString(x + box_width * PT, y, s)
        else:
            self.c.drawCentredString(x + box_width * PT / 2, y, s)

    def box(self, left, top, w, h, grey=1.0):
        self.c.setFillGray(grey)
        self.c.rect((MARGIN + left) * PT, PAGE_H - (MARGIN + top + h) * PT, w * PT, h * PT,
                    stroke=1, fill=1)
        self.c.setFillGray(0)

    def rule(self, x1, y1, x2, y2):
        self.c.line((MARGIN + x1) * PT, PAGE_H - (MARGIN + y1) * PT,
                    (MARGIN + x2) * PT, PAGE_H - (MARGIN + y2) * PT)

    def value(self, r, column):
        return self.rows[r][0][column]

    def run(self):
        for row in self.rows:
            bottom = 4498
            lines = {}
            for c, (_, _, width, memo, _) in enumerate(COLUMNS):
                if memo:
                    lines[c] = wrap(row[0][c + 1], width)
                    bottom = max(bottom, 178 + max(3800, len(lines[c]) * SMALL.line_height))
            row[1], row[2] = lines, bottom
        count = len(self.rows)
        for r in range(count):
            new_line = r == 0 or self.value(r, 0) != self.value(r - 1, 0)
            new_seq = new_line or self.value(r, 1) != self.value(r - 1, 1)
            end_line = r + 1 == count or self.value(r + 1, 0) != self.value(r, 0)
            end_seq = end_line or self.value(r + 1, 1) != self.value(r, 1)
            if new_line:
                self.line_sums = [0] * 3
                self.keep_together(r, 6000, True)
                self.place(r, 6000, lambda top: self.text(
                    self.styles[(10, True)], self.value(r, 0), 0, 100000,
                    top + 1000 + self.styles[(10, True)].ascent, "L"))
            if new_seq:
                self.seq_sums = [0] * 3
                self.keep_together(r, 0, False)
            for i, (column, _, _) in enumerate(SUMS):
                v = int(self.value(r, column))
                self.seq_sums[i] += v
                self.line_sums[i] += v
                self.totals[i] += v
            self.place(r, self.rows[r][2], lambda top: self.detail(r, top))
            if end_seq:
                self.place(r, 5292, self.sequence_footer)
            if end_line:
                self.place(r, 5292, self.line_footer)
        self.place(count - 1, 12000, self.summary)
        self.c.showPage()
        self.c.save()
        return self.page

    def keep_together(self, first, header_height, whole_line):
        if not self.open or not self.has_body:
            return
        total = header_height
        count = len(self.rows)
        for r in range(first, count):
            total += self.rows[r][2]
            end_line = r + 1 == count or self.value(r + 1, 0) != self.value(r, 0)
            end_seq = end_line or self.value(r + 1, 1) != self.value(r, 1)
            if end_seq:
                total += 5292
            if total > self.fresh_body:
                return
            if (end_line if whole_line else end_seq):
                if whole_line:
                    total += 5292
                break
        if self.fresh_body >= total > self.body_bottom - self.cursor:
            self.new_page(first)

    def place(self, row, height, draw):
        if not self.open or (height > self.body_bottom - self.cursor and self.has_body):
            self.new_page(row)
        draw(self.cursor)
        self.cursor += height
        self.has_body = self.has_body or height > 0

    def new_page(self, row):
        if self.open:
            self.c.showPage()
            self.c.setLineWidth(PEN * PT)
            self.font = None
        self.open = True
        self.page += 1
        self.header(row)
        self.body_bottom = 210000 - 2 * MARGIN - 4233
        self.footer(self.body_bottom)
        self.cursor = 47361
        self.fresh_body = self.body_bottom - self.cursor
        self.has_body = False

    def header(self, row):
        s = self.styles
        self.text(s[(14, True)], "Monitoramento de Recebimento de Animais - Etapa Curral",
                  141288, 141288, 11642 + s[(14, True)].ascent, "R")
        self.box(0, 18521, WIDTH, 17727)
        self.text(s[(8, True)], "Linha Produção:", 9260, 24871, 20902 + s[(8, True)].ascent, "R")
        self.text(s[(8, False)], self.value(row, 0), 35719, 105304,
                  20902 + s[(8, False)].ascent, "L")
        for heading, left, width, _, _ in COLUMNS:
            self.box(left - 800, 40754, width + 1500, 6607)
            self.text(s[(9, True)], heading, left, width, 42337 + s[(9, True)].ascent, "C")

    def footer(self, top):
        s = self.styles
        self.rule(0, top + PEN / 2, 283898, top + PEN / 2)
        self.text(s[(9, False)], "Relatório de demonstração", 0, 60000,
                  top + 528 + s[(9, False)].ascent, "L")
        self.text(s[(10, False)], "Pag.:", 266171, 8202, top + 528 + s[(10, False)].ascent, "L")
        self.text(s[(10, False)], str(self.page), 275696, 8202,
                  top + 528 + s[(10, False)].ascent, "R")

    def detail(self, r, top):
        values, lines, height = self.rows[r]
        self.box(0, top, WIDTH, height)
        for c, (_, left, width, memo, align) in enumerate(COLUMNS):
            if memo:
                baseline = top + 178 + SMALL.ascent
                for line in lines[c]:
                    self.text(SMALL, line, left, width, baseline, align)
                    baseline += SMALL.line_height
            else:
                self.text(SMALL, values[c + 1], left, width,
                          top + 178 + SMALL.ascent + (3800 - SMALL.line_height) // 2, align)
        for left in SEPARATORS:
            x = left + 176 - PEN / 2
            self.rule(x, top, x, top + height)

    def sums(self, style, values, top):
        for value, (_, left, width) in zip(values, SUMS):
            self.text(style, str(value), left, width, top + style.ascent, "R")

    def sequence_footer(self, top):
        self.box(0, top, WIDTH, 5292)
        self.sums(self.styles[(7, True)], self.seq_sums, top + 795)
        for left in SUM_SEPARATORS:
            x = left + 176 - PEN / 2
            self.rule(x, top, x, top + 5292)

    def line_footer(self, top):
        self.box(0, top, WIDTH, 5292, 238 / 255)
        self.sums(self.styles[(8, True)], self.line_sums, top + 1000)

    def summary(self, top):
        s = self.styles[(9, True)]
        self.rule(0, top + PEN / 2, WIDTH, top + PEN / 2)
        self.text(s, "Total Geral", 166382, 16679, top + 1058 + s.ascent, "R")
        self.sums(s, self.totals, top + 1058)


def read_rows(path):
    with open(path, encoding="utf-8") as f:
        f.readline()
        return [[line.rstrip("\n").split("\t"), None, 0] for line in f if line.strip()]


def main():
    rows_file, out = sys.argv[1], sys.argv[2]
    Peer(read_rows(rows_file), out).run()  # warm up, as the engine's run does
    rows = read_rows(rows_file)
    start = time.perf_counter()
    pages = Peer(rows, out).run()
    print("pages=%d seconds=%.6f" % (pages, time.perf_counter() - start))


if __name__ == "__main__":
    main()
