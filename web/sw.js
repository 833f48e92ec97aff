// SPDX-License-Identifier: MIT
// Keeps the page's static files, so that after the first visit it opens and works without a
// network. Nothing the user types is stored: the cache holds only the files below. A new build
// gets a new cache name (the build writes a hash over every file of the page into it), and the
// old one is dropped.
"use strict";

const CACHE = "teilwerk-@TEILWERK_WEB_VERSION@";
const FILES = ["./", "index.html", "address.js", "page.js", "page.css", "print.js", "print.css", "teilwerk.js",
  "teilwerk.wasm", "manifest.webmanifest", "icon.svg", "icon.png", "teilwerk-192.png", "teilwerk-512.png"];

// The files of this version from the server itself, past the browser's HTTP cache: a server
// that sends a Last-Modified date and no Cache-Control lets the browser take the last version's
// files as fresh, and this version's cache would then hold old files under the new name.
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("teilwerk-") && k !== CACHE)
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
      // The pages it took over learn it even where their scripts started only after the change
      // of worker: a message waits for the page to listen, a controllerchange event does not.
      .then(() => self.clients.matchAll({ type: "window" }))
      .then((pages) => pages.forEach((page) => page.postMessage("teilwerk: took over"))));
});

// Each worker answers from its own cache only, so that one page's files all come from one
// version. A file of this page that is not in the list (the wide layout's font, which a phone
// never asks for) is fetched as the server has it now (asked again, not taken from the HTTP
// cache unasked) and kept once it was fetched.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const ours = new URL(request.url).origin === self.location.origin;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(ours && request.mode !== "navigate"
      ? new Request(request, { cache: "no-cache" }) : request).then((response) => {
      if (response.ok && ours) {
        const copy = response.clone();
        caches.has(CACHE).then((kept) => kept && caches.open(CACHE).then((cache) => cache.put(request, copy)));
      }
      return response;
    })));
});
