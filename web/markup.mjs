// SPDX-License-Identifier: MIT
// Writes the page's controls into SITE/index.html, as page.js builds them from the module's layout
// and texts: the page then shows fields that take input before its scripts and its module are
// there, and page.js only brings them to life.
//   node markup.mjs SITE
// page.js runs here on a few stand-in elements, just enough for its build, which are written out
// as markup.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { runInNewContext } from "node:vm";

const [site] = process.argv.slice(2);
const escapeText = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const escapeAttribute = (s) => escapeText(s).replace(/"/g, "&quot;");

// The properties page.js sets on its elements, with the attribute each one stands for.
const properties = {
  id: "id", className: "class", htmlFor: "for", type: "type", inputMode: "inputmode", value: "value",
  spellcheck: "spellcheck", autocomplete: "autocomplete", autocapitalize: "autocapitalize",
  title: "title", name: "name", checked: "checked", disabled: "disabled",
};
const empty = new Set(["input"]); // elements without an end tag

class Element {
  constructor(tag) {
    this.tag = tag;
    this.attributes = new Map();
    this.children = [];
    this.dataset = {};
    for (const [property, attribute] of Object.entries(properties)) {
      Object.defineProperty(this, property, {
        get: () => this.attributes.get(attribute),
        set: (v) => {
          if (v === true) this.attributes.set(attribute, "");
          else if (v === false && (attribute === "checked" || attribute === "disabled")) this.attributes.delete(attribute);
          else this.attributes.set(attribute, String(v));
        },
      });
    }
  }
  setAttribute(name, value) { this.attributes.set(name, String(value)); }
  append(...children) { this.children.push(...children); }
  getContext() { return {}; }
  // By tag name only, as far as the build asks.
  querySelector(tag) {
    for (const c of this.children) {
      if (typeof c === "string") continue;
      const found = c.tag === tag ? c : c.querySelector(tag);
      if (found) return found;
    }
    return null;
  }
  get outerHTML() {
    const data = Object.entries(this.dataset).map(
      ([k, v]) => ["data-" + k.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase()), v]);
    const attributes = [...this.attributes, ...data]
      .map(([k, v]) => (v === "" ? ` ${k}` : ` ${k}="${escapeAttribute(v)}"`)).join("");
    if (empty.has(this.tag)) return `<${this.tag}${attributes}>`;
    return `<${this.tag}${attributes}>${this.innerHTML}</${this.tag}>`;
  }
  get innerHTML() {
    return this.children.map((c) => (typeof c === "string" ? escapeText(c) : c.outerHTML)).join("");
  }
}

const roots = { frmMain: new Element("form"), hilfe: new Element("section") };
const teilwerk = await createRequire(import.meta.url)(join(site, "teilwerk.js"))({
  wasmBinary: readFileSync(join(site, "teilwerk.wasm")),
});
const page = new teilwerk.Page(".");
runInNewContext(readFileSync(join(site, "page.js"), "utf8"), {
  document: { createElement: (tag) => new Element(tag), getElementById: (id) => roots[id] },
  matchMedia: () => ({ matches: false }),
  teilwerkMarkup: (build) => build(page.layout(), teilwerk.texts()),
});
page.delete();

const file = join(site, "index.html");
let html = readFileSync(file, "utf8");
for (const [id, root] of Object.entries(roots)) {
  const empty = new RegExp(`(<[a-z]+ id="${id}"[^>]*>)(</[a-z]+>)`);
  if (!empty.test(html) || !root.children.length) throw new Error(`markup.mjs: no room for #${id}`);
  html = html.replace(empty, (_, open, close) => open + root.innerHTML + close);
}
writeFileSync(file, html);
