"""Compares the pages of two reports drawn as grey pictures (pdftoppm -gray: page-N.pgm in each
folder): the same number of pages of the same size, and on each page the mean difference of the
pixels and the share of pixels that differ clearly stay under the limits below. Text a point off
or a glyph drawn by another font engine moves a few pixels; a missing logo, a cut column or another
font changes far more."""
import pathlib
import sys

MEAN_LIMIT = 2.0  # grey levels of 255
CLEAR_DIFFERENCE = 96  # grey levels: ink against paper
SHARE_LIMIT = 0.01  # of a page's pixels


def read_pgm(path):
    data = path.read_bytes()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P5" or int(fields[3]) != 255:
        raise ValueError(f"{path}: not an 8-bit grey picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:position + 1 + width * height]


def pages(folder):
    return sorted(pathlib.Path(folder).glob("page-*.pgm"))


def main(first, second):
    a, b = pages(first), pages(second)
    if not a or len(a) != len(b):
        print(f"pages: {len(a)} against {len(b)}")
        return 1
    failed = False
    for number, (left, right) in enumerate(zip(a, b), start=1):
        wa, ha, pa = read_pgm(left)
        wb, hb, pb = read_pgm(right)
        if (wa, ha) != (wb, hb):
            print(f"page {number}: {wa}x{ha} against {wb}x{hb}")
            failed = True
            continue
        total = sum(abs(x - y) for x, y in zip(pa, pb))
        clear = sum(1 for x, y in zip(pa, pb) if abs(x - y) > CLEAR_DIFFERENCE)
        mean, share = total / len(pa), clear / len(pa)
        ok = mean <= MEAN_LIMIT and share <= SHARE_LIMIT
        failed |= not ok
        print(f"page {number}: mean difference {mean:.2f} of 255, {share:.2%} of the pixels clearly "
              f"different{'' if ok else '  <- over the limit'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
