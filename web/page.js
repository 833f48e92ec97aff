// SPDX-License-Identifier: MIT
// The page only paints. It builds its controls from the form's layout, turns the browser's events
// into calls of the form (teilwerk.js, module.cpp) and writes what the form answers: texts, marks,
// their colours and words, the test cut's lines and the picture's drawing operations. It decides
// no number, no mark and no text of its own.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const el = (tag, props = {}, children = []) => {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(props)) {
      if (k in e) e[k] = v;
      else e.setAttribute(k, v);
    }
    for (const c of children) e.append(c);
    return e;
  };
  const rgb = (c) => `rgb(${c[0]}, ${c[1]}, ${c[2]})`;

  // The decimal symbol of the browser's language, as the desktop takes it from the regional
  // settings; the form decides what a symbol means (",," and the like).
  function decimalSymbol() {
    const lang = navigator.language || "de";
    try {
      const part = new Intl.NumberFormat(lang).formatToParts(1.5).find((p) => p.type === "decimal");
      return part ? part.value : ".";
    } catch (e) {
      return ".";
    }
  }

  let module, page, layout, texts;
  let measured = -1; // the test cut field with the focus, whose width the picture marks
  const fields = {}; // name -> element
  const probeFields = [];

  // ---- Building the controls from the layout ---------------------------------------------------

  function build() {
    const form = $("frmMain");
    const controls = new Map(layout.controls.map((c) => [c.name, c]));
    const captionOf = new Map(); // field -> label control
    for (const c of layout.controls) if (c.kind === "label" && c.buddy) captionOf.set(c.buddy, c);

    const heading = layout.controls.find((c) => c.kind === "label" && !c.buddy);
    form.append(el("h1", { id: heading.name, className: "ctl label bold" }, [heading.text]));

    // One row per field in the form's tab order; a group's items keep the group's place. The
    // results go together into one bar after the fields, which a phone keeps on screen.
    const bar = el("div", { className: "ergebnisleiste" });
    const append = (row) => (row.querySelector("output") ? bar : form).append(row);
    const placed = new Set();
    for (const name of layout.tabOrder) {
      let c = controls.get(name);
      if (!c) {
        c = layout.controls.find((g) => g.kind === "group" && g.items.some((i) => i.name === name));
      }
      if (!c || placed.has(c.name)) continue;
      placed.add(c.name);
      if (c.kind === "group") append(buildGroup(c));
      else if (c.kind === "edit") append(buildField(c, captionOf.get(c.name)));
    }
    // Anything the tab order leaves out still shows.
    for (const c of layout.controls) {
      if (placed.has(c.name) || c === heading || c.kind === "label") continue;
      if (c.kind === "group") append(buildGroup(c));
      else if (c.kind === "edit") append(buildField(c, captionOf.get(c.name)));
    }
    form.append(bar, buildShare());
    buildHelp();
  }

  // "Teilen" beside the results: the link to the set-up shown, and a line that says what became
  // of it.
  function buildShare() {
    const said = el("span", { id: "teilenHinweis", role: "status" });
    return el("div", { id: "teilen", className: "teilen" }, [
      el("button", { id: "btTeilen", type: "button" }, ["Teilen"]), said]);
  }

  function buildField(c, caption) {
    const row = el("div", { className: "row" });
    const label = el("label", { id: caption.name, htmlFor: c.name, className: "ctl label" }, [caption.text]);
    let field;
    if (c.enabled) {
      field = el("input", {
        id: c.name, name: c.name, type: "text", inputMode: "decimal", className: "ctl edit",
        value: c.text, spellcheck: false, autocomplete: "off", autocapitalize: "off",
      });
      if (c.toolTip) field.title = c.toolTip;
    } else {
      // A result: no input, not focusable, read out when it changes.
      field = el("output", { id: c.name, className: "ctl edit result" });
      field.setAttribute("aria-labelledby", caption.name);
      field.setAttribute("aria-live", "polite");
      field.append(el("span", { className: "value" }, [c.text]), el("span", { className: "sr" }));
      if (c.disabledBase) field.dataset.designedBase = c.disabledBase.join(",");
    }
    row.append(label, field);
    row.dataset.name = c.name;
    return row;
  }

  function buildGroup(g) {
    const set = el("fieldset", { id: g.name, className: "ctl group" }, [el("legend", {}, [g.text])]);
    if (g.toolTip) set.title = g.toolTip;
    g.items.forEach((item, index) => {
      const radio = el("input", { type: "radio", name: g.name, id: item.name, value: String(index), checked: item.checked });
      const label = el("label", { htmlFor: item.name, className: "item", id: item.name + "Caption" }, [radio, " " + item.text]);
      set.append(label);
    });
    return set;
  }

  function buildHelp() {
    const help = $("hilfe");
    help.append(el("h2", { id: "hilfeTitel" }, [texts.helpTitle]));
    const canvas = el("canvas", { id: "bild", role: "img" });
    canvas.setAttribute("aria-label", texts.pictureName);
    canvas.setAttribute("aria-describedby", "bildText");
    help.append(el("div", { className: "bild" }, [canvas]));
    help.append(el("p", { id: "bildText", className: "sr" }));
    help.append(el("p", { id: "hinweis", className: "hinweis" }));
    help.append(el("p", { id: "warnung" }));

    const set = el("fieldset", { id: "gbProbeschnitt", className: "probe" }, [el("legend", {}, [texts.probeschnittTitle])]);
    const names = ["AnschlagUnten", "GegenseiteUnten", "AnschlagOben"];
    texts.probemasse.forEach((m, index) => {
      const input = el("input", {
        id: "ed" + names[index], type: "text", inputMode: "decimal", className: "edit",
        title: m.toolTip, spellcheck: false, autocomplete: "off",
      });
      set.append(el("div", { className: "row" }, [
        el("label", { id: "lb" + names[index], htmlFor: input.id }, [m.caption]), input]));
    });
    const lines = el("div", { id: "lbProbeErgebnis", className: "ergebnis" });
    lines.setAttribute("role", "status");
    lines.setAttribute("aria-label", texts.probeschnittResultName);
    const button = el("button", { id: "btUebernehmen", type: "button", title: texts.takeOverToolTip }, [texts.takeOverCaption]);
    set.append(lines, button);
    help.append(set);
    // The help text last: at the saw the picture and the test cut matter more.
    for (const p of texts.helpParagraphs) help.append(el("p", { className: "hilfetext" }, [p]));
  }

  // ---- Taking input: the controls' events into the form ------------------------------------------

  // The build writes the controls' elements only, so that it can run at build time too (markup.mjs)
  // and the page's file carries them: the fields then take input while the module still loads.
  // What is typed or chosen meanwhile waits here and goes to the form in its order once the form
  // is there, the same calls as if it were typed then.
  let live = false;
  const waiting = [];
  function send(action) {
    if (!live) {
      waiting.push(action);
      return;
    }
    action();
    refresh();
  }
  function goLive() {
    for (const action of waiting.splice(0)) action();
    live = true;
  }

  function wire() {
    for (const field of document.querySelectorAll("#frmMain input.edit")) {
      fields[field.id] = field;
      field.addEventListener("input", () => {
        const text = field.value;
        send(() => page.inputChanged(field.id, text));
      });
    }
    // Like a disabled field on the desktop, a click on a result leaves the focus where it is.
    for (const out of document.querySelectorAll("#frmMain output")) {
      fields[out.id] = out;
      out.addEventListener("mousedown", (ev) => ev.preventDefault());
    }
    for (const radio of document.querySelectorAll("#frmMain input[type=radio]")) {
      const index = Number(radio.value);
      fields[radio.id] = radio;
      radio.addEventListener("change", () => {
        if (radio.checked) send(() => page.directionChanged(index));
      });
      // The arrow keys in the group as the form has them; until it is there the browser's own,
      // whose choice waits as any other.
      radio.addEventListener("keydown", (ev) => {
        if (!live) return;
        const items = document.getElementsByName(radio.name);
        const next = module.itemAfterArrow(index, ev.key, items.length);
        if (next < 0) return;
        ev.preventDefault();
        const target = items[next];
        target.checked = true;
        target.focus();
        page.directionChanged(next);
        refresh();
      });
    }
    document.querySelectorAll("#gbProbeschnitt input").forEach((input, index) => {
      input.addEventListener("input", () => {
        const text = input.value;
        send(() => page.probeChanged(index, text));
      });
      input.addEventListener("focus", () => { measured = index; if (live) refresh(); });
      input.addEventListener("blur", () => { measured = -1; if (live) refresh(); });
      probeFields.push(input);
    });
    $("btUebernehmen").addEventListener("click", () => send(() => page.takeOver()));
    wireAddress();
  }

  // ---- The address: the set-up shown, in its fragment (address.js) -------------------------------

  const codec = globalThis.teilwerkAddress; // the page works without it, only forgets at a reload
  let address = null; // its writer, once the controls are wired
  let presets = null; // the set-up a fresh page shows, which the address leaves out

  const textInputs = () => [...document.querySelectorAll("#frmMain input.edit, #gbProbeschnitt input")];
  const directionItems = () => [...document.querySelectorAll("#frmMain input[type=radio]")];
  function setupShown() {
    const texts = {};
    for (const input of textInputs()) texts[input.id] = input.value;
    return { texts, direction: directionItems().findIndex((radio) => radio.checked) };
  }

  // The presets are the controls as the page's file or the build wrote them, before anything was
  // typed (until the form says how it shows them); the address follows what is shown from then.
  function wireAddress() {
    presets = { texts: {}, direction: 0 };
    for (const input of textInputs()) presets.texts[input.id] = built ? input.defaultValue : input.value;
    const preset = directionItems().findIndex((radio) => (built ? radio.defaultChecked : radio.checked));
    if (preset >= 0) presets.direction = preset;
    if (!codec) {
      $("teilen").hidden = true;
      return;
    }
    address = codec.writer(setupShown, presets);
    const said = $("teilenHinweis");
    for (const type of ["input", "change"]) {
      document.addEventListener(type, () => {
        address.soon();
        setText(said, "");
      }, true);
    }
    addEventListener("hashchange", takeAddress);
    // A phone discards a hidden tab without a word: what is shown is in the address before.
    addEventListener("pagehide", address.now);
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") address.now();
    });
    $("btTeilen").addEventListener("click", () => {
      address.now();
      codec.share(codec.fragmentOf(setupShown(), presets), (text) => setText(said, text));
    });
  }

  // The ids of the controls the user typed into or chose before this script ran, which hold it.
  function typedBeforeTheScript() {
    const typed = textInputs().filter((input) => input.value !== input.defaultValue).map((input) => input.id);
    const chosen = directionItems().find((radio) => radio.checked);
    if (chosen && !chosen.defaultChecked) typed.push(chosen.name);
    return typed;
  }

  // The set-up the address carries goes into the controls the user has not typed into, and
  // everything they hold apart from their presets waits for the form, in the form's order, the
  // same calls as if typed: texts as the fields took them (a field drops line breaks), as text.
  function restore(typed) {
    const setup = codec ? codec.setupOf(location.hash) : { texts: {} };
    const [main, probe] = [[], []];
    for (const input of textInputs()) (input.closest("#frmMain") ? main : probe).push(input);
    const restored = (input) => {
      if (typed.includes(input.id) || !Object.hasOwn(setup.texts, input.id)) return false;
      input.value = setup.texts[input.id];
      return true;
    };
    for (const input of main) {
      if (restored(input) || input.value !== presets.texts[input.id]) {
        const text = input.value;
        waiting.push(() => page.inputChanged(input.id, text));
      }
    }
    const items = directionItems();
    if (!typed.includes("rgRichtung") && items[setup.direction]) items[setup.direction].checked = true;
    const chosen = items.findIndex((radio) => radio.checked);
    if (chosen >= 0 && chosen !== presets.direction) waiting.push(() => page.directionChanged(chosen));
    probe.forEach((input, index) => {
      if (restored(input) || input.value !== presets.texts[input.id]) {
        const text = input.value;
        waiting.push(() => page.probeChanged(index, text));
      }
    });
    if (address) address.soon();
  }

  // A link pasted into the address bar of the open page differs from its address only in the
  // fragment, and the browser does not load the page again: the page takes that set-up over, as
  // if typed, the fields the link leaves out at their presets.
  function takeAddress() {
    const setup = codec.setupOf(location.hash);
    const take = (input, call) => {
      const wanted = Object.hasOwn(setup.texts, input.id) ? setup.texts[input.id] : presets.texts[input.id];
      if (input.value === wanted) return;
      input.value = wanted;
      const text = input.value;
      send(() => call(text));
    };
    const inputs = textInputs();
    for (const input of inputs.filter((i) => i.closest("#frmMain"))) {
      take(input, (text) => page.inputChanged(input.id, text));
    }
    const items = directionItems();
    const wanted = items[setup.direction] ? setup.direction : presets.direction;
    if (items[wanted] && !items[wanted].checked) {
      items[wanted].checked = true;
      send(() => page.directionChanged(wanted));
    }
    inputs.filter((i) => !i.closest("#frmMain")).forEach((input, index) => {
      take(input, (text) => page.probeChanged(index, text));
    });
  }

  // ---- Placing: the desktop layout on a wide screen ----------------------------------------------

  const measureCanvas = document.createElement("canvas").getContext("2d");
  function fontOf(px, bold, family = getComputedStyle(document.body).fontFamily) {
    return `${bold ? "bold " : ""}${px}px ${family}`;
  }
  // The picture's font and its text height, read once per layout: reading styles on every
  // keystroke would make the browser work out the page's styles again each time.
  const fonts = { picture: "", textHeight: 16 };

  // The picture's font, and with controls the places of the controls in the window's layout.
  function place(controls = true) {
    const body = getComputedStyle(document.body);
    const px = parseFloat(body.fontSize), family = body.fontFamily;
    fonts.picture = fontOf(px, false, family);
    // The window font's text height in CSS pixels, which are 96-dpi pixels already: the layout's
    // design height for its font size, in proportion. (A canvas cannot read the font's Windows
    // metrics that the desktop measures; its own box differs by font and platform.) Where the
    // captions do not fit at that height, in a fallback font, the form grows the layout.
    const h = Math.round((layout.designTextHeight * px) / layout.fontPixelSize);
    fonts.textHeight = h;
    if (!controls) return;
    let measuring = ""; // a canvas parses the font anew on every assignment
    const placement = page.place(h, (c, height, boldPx) => {
      const font = fontOf(c.bold ? boldPx : px, c.bold, family);
      if (font !== measuring) measureCanvas.font = measuring = font;
      const w = Math.ceil(measureCanvas.measureText(c.text).width);
      // A radio item: its mark (about a text height wide), a gap and the caption.
      if (c.kind === "radio") return { width: w + height + 4, height: height + 4 };
      if (c.kind === "group") return { width: w + 16, height: height };
      return { width: w, height: height };
    });
    const form = $("frmMain");
    form.style.setProperty("--client-width", placement.clientWidth + "px");
    form.style.setProperty("--client-height", placement.clientHeight + "px");
    form.style.setProperty("--edit-height", placement.editHeight + "px");
    // A group's items are placed from its outer corner; a fieldset's own positioned content
    // starts inside its border and below its legend, by this much.
    const inset = new Map();
    for (const c of layout.controls) {
      if (c.kind !== "group") continue;
      const group = $(c.name);
      const probe = el("span", { className: "insetprobe" });
      group.append(probe);
      const g = group.getBoundingClientRect(), p = probe.getBoundingClientRect();
      probe.remove();
      for (const item of c.items) inset.set(item.name, [p.left - g.left, p.top - g.top]);
    }
    for (const [name, r] of Object.entries(placement.controls)) {
      const e = $(name);
      if (!e) continue;
      const target = e.closest("label.item") || e;
      const [dx, dy] = inset.get(name) || [0, 0];
      target.style.setProperty("--l", r.left - dx + "px");
      target.style.setProperty("--t", r.top - dy + "px");
      target.style.setProperty("--w", r.width + "px");
      target.style.setProperty("--h", r.height + "px");
    }
  }

  // The window's layout, as page.css shows it: a wide screen with a mouse, or none.
  const wide = matchMedia("(min-width: 700px) and (pointer: fine), (min-width: 700px) and (pointer: none)");

  // The page laid out for the size it has now, as a fresh page at that size: a turned phone or a
  // window resized across the layouts' border changes the font, and the wide layout's places
  // and the picture's text follow the font. Measured in the font shown, so it waits for it (the
  // wide layout's Tahoma); a size change meanwhile lays out again after it.
  let layoutsAsked = 0;
  async function layOut(controls = true) {
    const asked = ++layoutsAsked;
    if (wide.matches) await inlineFonts();
    const px = parseFloat(getComputedStyle(document.body).fontSize);
    await Promise.all([document.fonts.load(fontOf(px, false)), document.fonts.load(fontOf(px, true))])
      .catch(() => {});
    if (asked !== layoutsAsked) return false;
    place(controls);
    fonts.pictureWidth = 0; // measured again by the next paint
    return true;
  }

  // Where the on-screen keyboard shrinks only the visual viewport, the results bar is lifted by
  // what it covers (a page zoomed in by the user is left alone: the bar would follow every move);
  // and the browser leaves the focused field above the bar, whose height is measured again only
  // when the page's size changes.
  function keepResultsInView(sizeChanged) {
    const root = document.documentElement.style;
    const set = (name, value) => {
      if (root.getPropertyValue(name) !== value) root.setProperty(name, value);
    };
    const view = window.visualViewport;
    const keyboard = view && view.scale < 1.01;
    const covered = keyboard ? Math.max(0, Math.round(innerHeight - view.offsetTop - view.height)) : 0;
    set("--tastatur", covered + "px");
    if (sizeChanged) {
      set("--leiste", Math.ceil(document.querySelector(".ergebnisleiste").offsetHeight) + "px");
    }
  }

  // ---- Colours: the form's rule over the scheme the browser paints in ----------------------------

  let colours;
  function colourOfCss(value) {
    const m = value.match(/[\d.]+/g) || ["0", "0", "0"];
    return [0, 1, 2].map((i) => Math.round(parseFloat(m[i])));
  }
  function readColours() {
    const probe = el("input", { className: "schemeprobe" });
    const off = el("input", { className: "schemeprobe", disabled: true });
    document.body.append(probe, off);
    const a = getComputedStyle(probe), b = getComputedStyle(off);
    const base = colourOfCss(a.backgroundColor), text = colourOfCss(a.color);
    const disabledBase = colourOfCss(b.backgroundColor), disabledText = colourOfCss(b.color);
    probe.remove();
    off.remove();
    // On a light scheme the result fields keep the layout's own background, where the layout
    // gives none they look like the scheme's disabled fields; their text reads on it (module.cpp).
    const result = Object.values(fields).find((f) => f.dataset.designedBase);
    const designed = result ? result.dataset.designedBase.split(",").map(Number) : disabledBase;
    colours = module.markColours(base, text, disabledBase, disabledText, designed, disabledText);
  }

  // ---- Painting what the form answers ------------------------------------------------------------

  // Writes only what changed: an attribute, a style or a text written again, even with the same
  // value, makes the browser work out styles, layout and the accessibility tree anew, and on a
  // slow phone that is most of a keystroke's time.
  function setAttribute(e, name, value) {
    if (value === null) {
      if (e.hasAttribute(name)) e.removeAttribute(name);
    } else if (e.getAttribute(name) !== value) {
      e.setAttribute(name, value);
    }
  }
  function setStyle(e, property, value) {
    if (e.style[property] !== value) e.style[property] = value;
  }
  function setText(e, text) {
    if (e.textContent !== text) e.textContent = text;
  }
  function markInput(input, f) {
    setAttribute(input, "aria-invalid", f.invalid ? "true" : "false");
    setStyle(input, "backgroundColor", f.invalid ? rgb(colours.invalidBase) : "");
    setStyle(input, "color", f.invalid ? rgb(colours.invalidText) : "");
    setAttribute(input, "aria-description", f.description || null);
  }

  function refresh() {
    const v = JSON.parse(page.view(measured));
    for (const [name, f] of Object.entries(v.inputs)) {
      const input = fields[name];
      if (input.value !== f.text) input.value = f.text; // the button's thickness, for instance
      markInput(input, f);
    }
    for (const [name, r] of Object.entries(v.results)) {
      const out = fields[name];
      setText(out.querySelector(".value"), r.text);
      out.classList.toggle("veraltet", r.outOfDate); // changes the class only where it differs
      setStyle(out, "backgroundColor", rgb(colours.resultBase));
      setStyle(out, "color", rgb(r.outOfDate ? colours.outOfDateText : colours.resultText));
      setText(out.querySelector(".sr"), r.description ? ", " + r.description : "");
      setAttribute(out, "aria-description", r.description || null);
    }
    const items = layout.controls.find((c) => c.kind === "group").items;
    items.forEach((item, index) => {
      const radio = fields[item.name];
      if (radio.checked !== (index === v.itemIndex)) radio.checked = index === v.itemIndex;
      const tabIndex = index === v.tabStopItem ? 0 : -1;
      if (radio.tabIndex !== tabIndex) radio.tabIndex = tabIndex;
    });
    v.probe.fields.forEach((f, index) => markInput(probeFields[index], f));
    const lines = $("lbProbeErgebnis");
    const shown = v.probe.lines.join("\n");
    if (lines.textContent !== shown) {
      lines.textContent = shown;
      lines.setAttribute("aria-description", shown);
    }
    const button = $("btUebernehmen");
    if (button.disabled !== !v.probe.canTakeOver) button.disabled = !v.probe.canTakeOver;
    setText($("bildText"), v.help.description);
    setText($("hinweis"), v.help.note);
    if ($("hinweis").hidden !== !v.help.note) $("hinweis").hidden = !v.help.note;
    setText($("warnung"), v.help.warning);
    if ($("warnung").hidden !== !v.help.warning) $("warnung").hidden = !v.help.warning;
    $("bild").classList.toggle("greyed", v.help.greyed);
    paint();
    // The button's thickness and the arrow keys' direction change the set-up without an event.
    if (address) address.soon();
    // The set-up card's button (print.js).
    if (self.teilwerkPrint) self.teilwerkPrint.refresh(v, texts);
  }

  // The picture, from the form's drawing operations, at the device's pixel ratio.
  function paint() {
    const canvas = $("bild");
    // The picture's width, measured only when the page's size changes (see resize).
    if (!fonts.pictureWidth) fonts.pictureWidth = canvas.parentElement.getBoundingClientRect().width;
    const width = Math.max(1, Math.floor(fonts.pictureWidth));
    const height = Math.max(1, Math.round(width * 0.6));
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      canvas.style.width = width + "px";
      canvas.style.height = height + "px";
    }
    const ctx = canvas.getContext("2d");
    const font = fonts.picture;
    ctx.font = font;
    const picture = JSON.parse(
      page.picture(width, height, fonts.textHeight, (t) => Math.ceil(ctx.measureText(t).width), measured));
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = rgb(picture.background);
    ctx.fillRect(0, 0, width, height);
    ctx.lineJoin = "miter";
    for (const op of picture.ops) {
      const p = op.points;
      ctx.strokeStyle = rgb(op.ink);
      ctx.lineWidth = op.penWidth;
      if (op.kind === "line") {
        ctx.beginPath();
        ctx.moveTo(p[0], p[1]);
        ctx.lineTo(p[2], p[3]);
        ctx.stroke();
      } else if (op.kind === "polygon") {
        ctx.beginPath();
        ctx.moveTo(p[0], p[1]);
        for (let i = 2; i < p.length; i += 2) ctx.lineTo(p[i], p[i + 1]);
        ctx.closePath();
        ctx.fillStyle = rgb(op.fill);
        ctx.fill();
        ctx.stroke();
      } else if (op.kind === "arc") {
        const cx = (p[0] + p[2]) / 2, cy = (p[1] + p[3]) / 2, r = (p[2] - p[0]) / 2;
        const start = (-op.startDegrees * Math.PI) / 180;
        const end = (-(op.startDegrees + op.sweepDegrees) * Math.PI) / 180;
        ctx.beginPath();
        ctx.arc(cx, cy, r, start, end, true);
        ctx.stroke();
      } else if (op.kind === "text") {
        ctx.fillStyle = rgb(op.ink);
        ctx.font = font;
        ctx.textBaseline = "top";
        ctx.fillText(op.text, p[0], p[1]);
      }
    }
  }

  // ---- Start -------------------------------------------------------------------------------------

  // At build time (markup.mjs, under node) the page's controls are written from the module's
  // layout and texts, and nothing starts.
  if (typeof teilwerkMarkup === "function") {
    teilwerkMarkup((l, t) => {
      layout = l;
      texts = t;
      build();
    });
    return;
  }

  // A page that cannot start says so, instead of staying blank and busy: the module's files
  // missing or not reachable (a first visit without a network), or a browser without WebAssembly.
  function failed(error) {
    if (document.getElementById("fehler")) return;
    const withoutWasm = typeof WebAssembly !== "object";
    const message = withoutWasm
      ? "Dieser Browser kann Teilwerk nicht ausführen, ihm fehlt WebAssembly. " +
        "Bitte die Seite in einem aktuellen Browser öffnen."
      : "Teilwerk konnte nicht geladen werden. Bitte die Seite mit Netzverbindung neu laden; " +
        "hilft das nicht, die Seite in einem aktuellen Browser öffnen.";
    const button = el("button", { type: "button" }, ["Neu laden"]);
    button.addEventListener("click", () => location.reload());
    const main = $("fenster");
    main.prepend(el("div", { id: "fehler", role: "alert" }, [el("p", {}, [message]), button]));
    main.removeAttribute("aria-busy");
    document.documentElement.dataset.ready = "failed";
    if (error) console.error(error);
  }

  // A page that a service worker served reloads itself when the worker of a new version takes
  // over, so that it never runs beside files of another version, but only while that loses
  // nothing: once anything was typed or chosen (with the mouse, a finger or a key: the arrow keys
  // in the direction group change it without a change event) or typed before the module was there,
  // the page offers the new version instead. Its address carries what was typed, so that taking
  // the offer loses nothing either.
  let touched = false;
  const touch = () => { touched = true; };
  for (const type of ["input", "change"]) document.addEventListener(type, touch, true);
  document.addEventListener("keydown", (ev) => {
    if (ev.target instanceof Element && ev.target.closest("input, button")) touch();
  }, true);
  document.addEventListener("click", (ev) => {
    if (ev.target instanceof Element && ev.target.closest("button")) touch();
  }, true);
  function offerNewVersion() {
    if ($("neueVersion")) return;
    const button = el("button", { id: "btNeueVersion", type: "button" }, ["Neu laden"]);
    button.addEventListener("click", () => {
      if (address) address.now();
      location.reload();
    });
    document.body.prepend(el("div", { id: "neueVersion", role: "status" }, [
      el("p", {}, ["Eine neue Version von Teilwerk ist da; beim Neuladen bleiben die Werte erhalten."]),
      button]));
  }
  if ("serviceWorker" in navigator && navigator.serviceWorker.controller) {
    let reloading = false;
    const tookOver = () => {
      if (reloading) return;
      if (touched) {
        offerNewVersion();
        return;
      }
      reloading = true;
      if (address) address.now();
      location.reload();
    };
    navigator.serviceWorker.addEventListener("controllerchange", tookOver);
    navigator.serviceWorker.addEventListener("message", (ev) => {
      if (ev.data === "teilwerk: took over") tookOver();
    });
  }

  // The single-file page, opened from a disk where nothing can be fetched, carries its binaries
  // in data blocks, gzip-compressed (less for the browser to parse before the form starts) and in
  // base64; each is read once and dropped.
  function bytesOf(block) {
    const text = block.textContent.trim();
    block.remove();
    const packed = Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    return new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
  }
  // The module's own bytes where the page carries them; else teilwerk.js fetches teilwerk.wasm.
  async function moduleOptions() {
    const inline = document.getElementById("teilwerkWasm");
    return inline ? { wasmBinary: await bytesOf(inline) } : {};
  }
  // The wide layout's font where the page carries it: after the scripts, so that a phone, which
  // never shows it, does not wait for its bytes to be parsed before the form starts.
  let fontsInlined = null; // once: the blocks are dropped as they are read
  function inlineFonts() {
    if (fontsInlined) return fontsInlined;
    const parsed = document.readyState === "loading"
      ? new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve, { once: true }))
      : Promise.resolve();
    return fontsInlined = parsed.then(() => Promise.all([...document.querySelectorAll("script.teilwerkFont")].map(async (block) => {
      const face = new FontFace("Tahoma", await bytesOf(block), { weight: block.dataset.weight });
      document.fonts.add(face);
      return face.load();
    }))).catch(() => {});
  }

  // The page's file carries the controls when it was built with them; the module then only
  // brings them to life.
  const built = !!$("frmMain").firstElementChild;
  const takesInput = () => {
    // When the first field takes input, for the benchmark (bench/web_bench.cpp).
    performance.mark("teilwerk-ready");
  };
  if (built) {
    wire();
    // What was typed or chosen before this script ran is kept in the controls: it waits too, and
    // the address's set-up fills only what was not.
    const typed = typedBeforeTheScript();
    if (typed.length) touch();
    restore(typed);
    // On a wide screen the controls stand hidden until the form has placed them (page.css).
    if (!wide.matches) takesInput();
  }

  // This script runs before the module's (index.html): the form starts once the page is parsed,
  // when the module's script and, in the single file, its bytes are there. (A deferred script
  // runs before that event, with the page already "interactive".)
  const parsed = typeof createTeilwerk === "function"
    ? Promise.resolve()
    : new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve, { once: true }));
  parsed.then(() => {
    // Without WebAssembly, or without the module's script, the page says it cannot start.
    if (typeof WebAssembly !== "object" || typeof createTeilwerk !== "function") return Promise.reject(null);
    return moduleOptions();
  }).then((options) => createTeilwerk(options)).then(async (m) => {
    module = m;
    page = new module.Page(decimalSymbol());
    layout = page.layout();
    texts = module.texts();
    document.title = layout.caption;
    if (!built) {
      build();
      wire();
      restore([]);
    }
    readColours();
    // On a phone the controls stand in one column, and their places in the window's layout are
    // of no use until the page is wide: they are worked out once the browser is idle, not
    // before the first field takes input.
    const narrow = !wide.matches;
    await layOut(!narrow);
    // The presets as the form shows them with the browser's decimal symbol ("3.0" where a point
    // is in force), not as the page's file holds them: the address leaves these out.
    const start = JSON.parse(page.view(-1));
    for (const [name, f] of Object.entries(start.inputs)) presets.texts[name] = f.text;
    goLive();
    refresh();
    keepResultsInView(true);
    $("fenster").removeAttribute("aria-busy");
    document.documentElement.dataset.ready = "1";
    if (performance.getEntriesByName("teilwerk-ready").length === 0) takesInput();
    // For the tests of the window's behaviour, which read the form's record of recalculations.
    window.teilwerkPage = page;

    // F1 goes to the help's test cut, as it opens the help window on the desktop; Escape there
    // goes back to the field of the form that had the focus.
    let formFocus = null;
    document.addEventListener("keydown", (ev) => {
      if (ev.key === "F1") {
        ev.preventDefault();
        if (ev.target.closest && ev.target.closest("#frmMain")) formFocus = ev.target;
        probeFields[0].focus();
        probeFields[0].scrollIntoView({ block: "nearest" });
      } else if (ev.key === "Escape" && ev.target.closest && ev.target.closest("#hilfe") && formFocus) {
        ev.preventDefault();
        formFocus.focus();
      }
    });
    window.addEventListener("languagechange", () => {
      page.separatorChanged(decimalSymbol());
      refresh();
    });
    for (const q of ["(prefers-color-scheme: dark)", "(forced-colors: active)"]) {
      matchMedia(q).addEventListener("change", () => { readColours(); refresh(); });
    }
    let pending = false;
    window.addEventListener("resize", () => {
      if (pending) return;
      pending = true;
      requestAnimationFrame(async () => {
        pending = false;
        if (await layOut()) paint();
        keepResultsInView(true);
      });
    });
    if (window.visualViewport) {
      visualViewport.addEventListener("resize", () => keepResultsInView(false));
      visualViewport.addEventListener("scroll", () => keepResultsInView(false));
    }
    // The browser compiles the module's code when it first runs: left alone, the first keystroke
    // would wait for the code that reads and recalculates it. A page of its own, never shown,
    // takes that keystroke while the browser is idle.
    const whenIdle = window.requestIdleCallback || ((f) => setTimeout(f, 200));
    if (narrow) whenIdle(() => inlineFonts().then(() => layOut()).then((done) => { if (done) paint(); }));
    whenIdle(() => {
      const rehearsal = new module.Page(decimalSymbol());
      rehearsal.inputChanged("edBreite", "1005");
      rehearsal.view(-1);
      rehearsal.picture(320, 192, fonts.textHeight, (t) => Math.ceil(measureCanvas.measureText(t).width), -1);
      rehearsal.delete();
    });
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).catch(() => {});
    }
  }).catch(failed);
})();
