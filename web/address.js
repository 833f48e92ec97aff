// SPDX-License-Identifier: MIT
// The page's set-up in its address, so that a reload, a tab the phone discarded and brought back,
// a bookmark or a link sent to another device opens it again: the texts of the fields and the
// direction go into the fragment, which never reaches a server or its logs.
//   #h=20&b=100&r=rechts                 height "20", width "100", "nach rechts"
//   #d=3,25&w=30&h=20&b=100,5&au=38,10   every text as typed, percent-encoded (the comma kept)
// Keys: d, w, h, b (thickness, angle, height, width), r (links or rechts), au, gu, ao (the test
// cut's fence half at the table, the other half at the table, the fence half at its top face).
// A field at its preset is left out. An address is outside input: only these keys are read, only
// a fragment of at most 2000 characters, and what does not read is left out, never thrown.
"use strict";

globalThis.teilwerkAddress = (() => {
  const limit = 2000;
  const fields = [
    ["d", "edDicke"], ["w", "edWinkel"], ["h", "edHoehe"], ["b", "edBreite"],
    ["au", "edAnschlagUnten"], ["gu", "edGegenseiteUnten"], ["ao", "edAnschlagOben"],
  ];
  const directions = ["links", "rechts"]; // the direction group's items, in their order
  const directionKey = "r";
  const fieldOfKey = new Map(fields);

  // A text in the fragment: percent-encoded as UTF-8, the decimal comma left readable. A lone
  // surrogate has no UTF-8; it travels as U+FFFD, which reads as little as it did.
  const units = /[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g; // a pair, or one alone
  const wellFormed = (text) => text.replace(units, (u) => (u.length === 2 ? u : "\uFFFD"));
  const encode = (text) => encodeURIComponent(wellFormed(text)).replace(/%2C/g, ",");
  function decode(part) {
    try {
      const text = decodeURIComponent(part); // throws on a broken escape or broken UTF-8
      return wellFormed(text) === text ? text : null;
    } catch (e) {
      return null;
    }
  }

  // The set-up in a fragment (without its "#"): set-up is { texts: { id: text }, direction },
  // presets the same for the page's presets, left out. Parts that would make the fragment longer
  // than the reader takes are left out too, so that whatever is written reads back.
  function fragmentOf(setup, presets) {
    const parts = [];
    let length = 0;
    const add = (part) => {
      if (length + part.length + (parts.length ? 1 : 0) > limit) return;
      length += part.length + (parts.length ? 1 : 0);
      parts.push(part);
    };
    for (const [key, id] of fields.slice(0, 4)) {
      const text = setup.texts[id];
      if (typeof text === "string" && text !== presets.texts[id]) add(key + "=" + encode(text));
    }
    if (setup.direction !== presets.direction && directions[setup.direction] !== undefined) {
      add(directionKey + "=" + directions[setup.direction]);
    }
    for (const [key, id] of fields.slice(4)) {
      const text = setup.texts[id];
      if (typeof text === "string" && text !== presets.texts[id]) add(key + "=" + encode(text));
    }
    return parts.join("&");
  }

  // The set-up an address's fragment carries: { texts: { id: text }, direction } with what it
  // could read; the first of a key twice counts. Never throws, whatever the fragment.
  function setupOf(hash) {
    const setup = { texts: {}, direction: undefined };
    if (typeof hash !== "string" || hash.length > limit + 1) return setup;
    const fragment = hash.startsWith("#") ? hash.slice(1) : hash;
    for (const part of fragment.split("&")) {
      const at = part.indexOf("=");
      if (at < 0) continue;
      const key = part.slice(0, at);
      const text = decode(part.slice(at + 1));
      if (text === null) continue;
      if (key === directionKey) {
        const index = directions.indexOf(text);
        if (index >= 0 && setup.direction === undefined) setup.direction = index;
      } else if (fieldOfKey.has(key)) {
        const id = fieldOfKey.get(key);
        if (!(id in setup.texts)) setup.texts[id] = text;
      }
    }
    return setup;
  }

  // The page's address with that fragment (none for the presets).
  function addressWith(fragment) {
    const base = location.href.split("#")[0];
    return fragment ? base + "#" + fragment : base;
  }

  // Replaces the address in place: no history entry per keystroke. A browser that limits how
  // often a page may change its address (Safari: 100 times in 30 s) throws past that; the next
  // change tries again.
  function replace(fragment) {
    const address = addressWith(fragment);
    if (address === location.href) return;
    try {
      history.replaceState(history.state, "", address);
    } catch (e) {
      // the address stays as it was until the next write
    }
  }

  // Writes what setupNow() returns a moment after the last call, or at once with flush.
  function writer(setupNow, presets, delay = 400) {
    let timer = 0;
    const write = () => {
      clearTimeout(timer);
      timer = 0;
      replace(fragmentOf(setupNow(), presets));
    };
    return {
      soon() {
        clearTimeout(timer);
        timer = setTimeout(write, delay);
      },
      now: write,
    };
  }

  // "Teilen": the link to this set-up, shared where the browser can (a phone's share sheet),
  // else copied; tell(text) says what happened. A page opened as a file has no address another
  // device could open.
  async function share(fragment, tell) {
    if (location.protocol === "file:") {
      tell("Diese Seite ist als Datei auf diesem Gerät geöffnet: ein Link auf sie öffnet auf " +
           "einem anderen Gerät nichts.");
      return;
    }
    const url = addressWith(fragment);
    if (typeof navigator.share === "function") {
      try {
        await navigator.share({ title: document.title, url });
        tell("");
        return;
      } catch (e) {
        if (e && e.name === "AbortError") return; // the user closed the share sheet
      }
    }
    try {
      await navigator.clipboard.writeText(url);
      tell("Link kopiert");
    } catch (e) {
      tell("Der Link ließ sich nicht kopieren; er steht in der Adresszeile.");
    }
  }

  return { limit, fragmentOf, setupOf, replace, writer, share, directions };
})();
