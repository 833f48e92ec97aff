// SPDX-License-Identifier: MIT
// Writes the page as one file that opens from a disk, with no server and no network:
//   node single.mjs SITE OUTPUT VERSION DATE
// Style, scripts and the icon go inline, the module and the wide layout's fonts gzip-compressed
// and in base64 in data blocks that page.js hands to the module and to the browser instead of
// fetching them. The policy allows exactly these inline scripts and this style by their hashes:
// still no eval (WebAssembly itself needs 'wasm-unsafe-eval'), nothing from any address. The
// file cannot update itself, so it names its version.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

const [site, output, version, date] = process.argv.slice(2);
const read = (name) => readFileSync(join(site, name));
const text = (name) => read(name).toString("utf8");
const dataUrl = (name, type) => `data:${type};base64,${read(name).toString("base64")}`;
const packed = (name) => gzipSync(read(name), { level: 9 }).toString("base64");
const hash = (s) => `'sha256-${createHash("sha256").update(s, "utf8").digest("base64")}'`;

function replaceOnce(html, pattern, by) {
  if (!pattern.test(html)) throw new Error(`single.mjs: ${pattern} not in index.html`);
  return html.replace(pattern, () => by);
}

// The fonts not in the style (its parser would take every byte before the form could start)
// but as data after the scripts, which page.js hands to the browser where the wide layout shows
// them; the style keeps only the system's own Tahoma.
const fonts = [["tahoma.ttf", "normal"], ["tahomabd.ttf", "bold"]];
const style = (text("page.css") + text("print.css")).replace(/,\s*url\("tahoma(?:bd)?\.ttf"\) format\("truetype"\)/g, "") +
  "\n#version {\n  margin: 16px;\n  font-size: 13px;\n}\n";
if (/url\(/.test(style)) throw new Error("single.mjs: the style asks for a file");
const [moduleScript, addressScript, pageScript, printScript] =
  [text("teilwerk.js"), text("address.js"), text("page.js"), text("print.js")];
const scripts = [moduleScript, addressScript, pageScript, printScript];
for (const s of [style, ...scripts]) {
  if (/<\/(script|style)/i.test(s)) throw new Error("single.mjs: an inline part would end its element early");
}

const [day, month, year] = [date.slice(8, 10), date.slice(5, 7), date.slice(0, 4)];
const policy = [
  "default-src 'none'",
  `script-src ${scripts.map(hash).join(" ")} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  "img-src data:",
].join("; ");

let html = text("index.html");
html = replaceOnce(html, /<meta http-equiv="Content-Security-Policy"[^>]*>/,
  `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
// A file has no manifest to install and nothing to fetch ahead.
html = replaceOnce(html, /<link rel="manifest"[^>]*>\n/, "");
html = replaceOnce(html, /<link rel="preload"[^>]*>\n/, "");
html = replaceOnce(html, /href="icon\.svg"/, `href="${dataUrl("icon.svg", "image/svg+xml")}"`);
html = replaceOnce(html, /<link rel="stylesheet" href="page\.css">\n<link rel="stylesheet" href="print\.css">/,
  `<style>${style}</style>`);
html = replaceOnce(html,
  /<script src="address\.js" defer><\/script>\n<script src="page\.js" defer><\/script>\n<script src="print\.js" defer><\/script>\n<script src="teilwerk\.js" defer><\/script>\n/, "");
// The scripts after the page's elements, where the deferred ones of the hosted page run too:
// page.js first, so that the controls take input before the browser reads the module's bytes.
html = replaceOnce(html, /<\/body>/,
  `<footer id="version">Teilwerk ${version} vom ${day}.${month}.${year}. ` +
  "Diese Datei aktualisiert sich nicht selbst; eine neue Version ist eine neue Datei.</footer>\n" +
  `<script>${addressScript}</script>\n` +
  `<script>${pageScript}</script>\n` +
  `<script>${printScript}</script>\n` +
  `<script type="application/octet-stream" id="teilwerkWasm">${packed("teilwerk.wasm")}</script>\n` +
  `<script>${moduleScript}</script>\n` +
  fonts.map(([file, weight]) => `<script type="application/octet-stream" class="teilwerkFont" ` +
    `data-weight="${weight}">${packed(file)}</script>\n`).join("") + "</body>");
writeFileSync(output, html);
