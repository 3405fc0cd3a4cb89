// Keeps the page's files, so that after one visit it works offline: each
// request goes to the network first, and what comes back replaces the copy
// kept; without a network the copy answers. Online, the page is always the
// one served.

const CACHE = 'particules';
const FILES = [
    './',
    'index.html',
    'particules.js',
    'particules.wasm',
    'manifest.webmanifest',
    'particules.svg',
    'particules-256.png',
    'about.html',
    'docs/screenshot.png',
    'docs/animation.gif',
];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
    const { request } = event;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
        return;
    }
    event.respondWith(
        fetch(request)
            .then((response) => {
                if (response.ok) {
                    const copy = response.clone();
                    event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
                }
                return response;
            })
            .catch(async () => (await caches.match(request, { ignoreSearch: true })) ?? Response.error()),
    );
});
