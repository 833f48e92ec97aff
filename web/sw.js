// SPDX-License-Identifier: MIT
// Keeps the page's static files, so that after the first visit it opens and works without a
// network. Nothing the user types is stored: the cache holds only the files below. A new build
// gets a new cache name (the build writes its version into it), and the old one is dropped.
"use strict";

const CACHE = "teilwerk-@TEILWERK_WEB_VERSION@";
const FILES = ["./", "index.html", "page.js", "page.css", "teilwerk.js", "teilwerk.wasm",
  "manifest.webmanifest", "icon.svg", "icon.png", "teilwerk-192.png", "teilwerk-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The cache first: the files of one build belong together. A file of this page that is not in
// the list (the wide layout's font, which a phone never asks for) is kept once it was fetched.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request).then((response) => {
      if (response.ok && new URL(event.request.url).origin === self.location.origin) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(event.request, copy));
      }
      return response;
    })));
});
