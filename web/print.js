// SPDX-License-Identifier: MIT
// The set-up card on paper. The page's "Drucken" button and the browser's own print (Ctrl+P, the
// menu, the share sheet) both print the form's card (module.cpp's card(), card.h) instead of the
// form: an SVG in millimetres built from the card's operations the moment the browser prints, so
// that it is vectors and text at true size, never a canvas's pixels. While there is no card the
// button is disabled with the form's reason beside it, and the paper gets that reason as its one
// line. Like page.js, this decides no text, number or place of its own.
"use strict";

(function () {
  const SVG = "http://www.w3.org/2000/svg";
  const rgb = (c) => `rgb(${c[0]}, ${c[1]}, ${c[2]})`;
  let button = null, note = null;

  // What the browser prints: filled on each print, empty until the module is there (the page
  // then prints as it is).
  const sheet = document.createElement("div");
  sheet.id = "druckblatt";
  document.body.append(sheet);

  function svgElement(tag, attributes) {
    const e = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, String(value));
    return e;
  }

  function build() {
    const page = window.teilwerkPage;
    if (!page) return;
    const card = JSON.parse(page.card());
    if (card.reason) {
      const line = document.createElement("p");
      line.textContent = card.reason;
      sheet.replaceChildren(line);
      return;
    }
    // A millimetre per unit; a little short of the paper's height, so that rounding never
    // starts a second page.
    const height = card.paperHeight - 1;
    const svg = svgElement("svg", {
      width: `${card.paperWidth}mm`, height: `${height}mm`, viewBox: `0 0 ${card.paperWidth} ${height}`,
    });
    const g = svgElement("g", { transform: `translate(${card.margin} ${card.margin})` });
    for (const op of card.ops) {
      const points = [];
      for (let i = 0; i < op.points.length; i += 2) points.push(`${op.points[i]},${op.points[i + 1]}`);
      if (op.kind === "text") {
        const text = svgElement("text", {
          x: op.points[0], y: op.points[1], fill: rgb(op.ink), "font-family": `${card.font}, sans-serif`,
          "font-size": op.fontSize, "font-weight": op.bold ? "bold" : "normal",
          // The card's width, which the layout counts on, whatever font the system has.
          textLength: op.width, lengthAdjust: "spacingAndGlyphs",
        });
        text.textContent = op.text;
        g.append(text);
      } else {
        g.append(svgElement(op.kind === "line" ? "polyline" : "polygon", {
          points: points.join(" "),
          fill: op.fill ? rgb(op.fill) : "none",
          stroke: op.penWidth > 0 ? rgb(op.ink) : "none",
          "stroke-width": op.penWidth, "stroke-linecap": "butt", "stroke-linejoin": "miter",
        }));
      }
    }
    svg.append(g);
    sheet.replaceChildren(svg);
  }

  // After every refresh of the page: the button's state and the reason beside it.
  function refresh(view, texts) {
    if (!button) {
      button = document.createElement("button");
      button.id = "btDrucken";
      button.type = "button";
      button.textContent = texts.printCaption;
      button.addEventListener("click", () => window.print());
      note = document.createElement("p");
      note.id = "lbDruckHinweis";
      note.className = "hinweis";
      const row = document.createElement("div");
      row.className = "druckzeile";
      row.append(button, note);
      document.getElementById("warnung").after(row);
    }
    const reason = view.card.reason;
    if (button.disabled !== Boolean(reason)) button.disabled = Boolean(reason);
    if (note.textContent !== reason) note.textContent = reason;
    if (note.hidden !== !reason) note.hidden = !reason;
  }

  window.addEventListener("beforeprint", build);
  self.teilwerkPrint = { refresh };
})();
