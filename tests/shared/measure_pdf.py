#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads a PDF's vector drawing and texts, as a printer would put them on paper, for the tests
that measure the printed set-up card.

    measure_pdf.py FILE.pdf  ->  JSON on stdout:
    {"pages": [{"width": mm, "height": mm,
                "paths": [{"points": [[x, y], ...], "stroke": bool, "fill": bool,
                           "lineWidth": mm, "strokeColor": [r, g, b], "fillColor": [r, g, b]}],
                "texts": [{"text": "Maßstab 1:1", "left": mm, "top": mm, "right": mm,
                           "bottom": mm}]}]}

Millimetres from the page's top-left corner, y down; colours 0..255. Points are the path's own
corners after every transformation the PDF applies (pdfminer works the current transformation
matrix into them); pdfminer leaves a pen's width as the PDF sets it, so it is scaled here by the
matrix in force when the path is painted.
"""
import json
import math
import sys

from pdfminer.converter import PDFPageAggregator
from pdfminer.layout import LAParams, LTChar, LTCurve, LTTextLine
from pdfminer.pdfinterp import PDFPageInterpreter, PDFResourceManager
from pdfminer.pdfpage import PDFPage
from pdfminer.pdftypes import resolve1

MM = 25.4 / 72


def colour(value):
    if value is None:
        return None
    if isinstance(value, (int, float)):
        value = (value,)
    value = tuple(value)
    if len(value) == 1:
        value = value * 3
    if len(value) == 4:  # CMYK
        c, m, y, k = value
        value = ((1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k))
    return [round(255 * float(v)) for v in value[:3]]


def walk(item, page_height, paths, texts):
    if isinstance(item, LTCurve):
        paths.append({
            "points": [[x * MM, (page_height - y) * MM] for x, y in item.pts],
            "stroke": bool(item.stroke),
            "fill": bool(item.fill),
            "lineWidth": float(item.linewidth or 0) * MM,
            "strokeColor": colour(item.stroking_color),
            "fillColor": colour(item.non_stroking_color),
        })
        return
    if isinstance(item, LTTextLine):
        texts.append({
            "text": item.get_text().strip(),
            "left": item.x0 * MM, "top": (page_height - item.y1) * MM,
            "right": item.x1 * MM, "bottom": (page_height - item.y0) * MM,
        })
        return
    if hasattr(item, "__iter__") and not isinstance(item, LTChar):
        for child in item:
            walk(child, page_height, paths, texts)


class Device(PDFPageAggregator):
    def paint_path(self, gstate, stroke, fill, evenodd, path):
        before = len(self.cur_item._objs)
        super().paint_path(gstate, stroke, fill, evenodd, path)
        a, b, c, d, _, _ = self.ctm
        for item in self.cur_item._objs[before:]:
            item.linewidth = gstate.linewidth * math.sqrt(abs(a * d - b * c))


class Interpreter(PDFPageInterpreter):
    # pdfminer leaves a graphics state's parameters aside; Chromium's PDFs set the pen's width
    # through one.
    def do_gs(self, name):
        states = resolve1((self.resources or {}).get("ExtGState")) or {}
        state = resolve1(states.get(getattr(name, "name", name))) or {}
        if "LW" in state:
            self.graphicstate.linewidth = resolve1(state["LW"])


def extract_pages(file, laparams):
    with open(file, "rb") as stream:
        manager = PDFResourceManager()
        device = Device(manager, laparams=laparams)
        interpreter = Interpreter(manager, device)
        for page in PDFPage.get_pages(stream):
            interpreter.process_page(page)
            yield device.get_result()


def main():
    pages = []
    # Lines are kept apart: a text line is what the card set as one line.
    params = LAParams(line_margin=0.01, char_margin=1.0, all_texts=True)
    for page in extract_pages(sys.argv[1], params):
        paths, texts = [], []
        for item in page:
            walk(item, page.height, paths, texts)
        pages.append({"width": page.width * MM, "height": page.height * MM,
                      "paths": paths, "texts": texts})
    json.dump({"pages": pages}, sys.stdout)


if __name__ == "__main__":
    main()
