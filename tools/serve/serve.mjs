// Serves a folder over HTTP on this machine only, for the page:
// node serve.mjs FOLDER [PORT]
//
// Prints the address once listening (PORT 0 or none: any free port). Only
// files inside FOLDER are served, where they really lie: a symbolic link
// that leads out of it is not followed, even one swapped in while a
// request is answered. Nothing is listed and nothing is written.
import { constants } from 'node:fs';
import { open, readlink, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.gif': 'image/gif',
    '.css': 'text/css; charset=utf-8',
    '.md': 'text/plain; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.webmanifest': 'application/manifest+json',
};

const [folderArgument, portArgument = '0'] = process.argv.slice(2);
const port = Number(portArgument);
if (!folderArgument || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node serve.mjs FOLDER [PORT]  (PORT from 0, any free one, to 65535)');
    process.exit(2);
}
let root;
try {
    root = await realpath(resolve(folderArgument));
    if (!(await stat(root)).isDirectory()) {
        throw new Error('not a folder');
    }
} catch (error) {
    console.error(`serve.mjs: ${folderArgument}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
    process.exit(2);
}

function reply(response, status, message, headers = {}) {
    response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
    response.end(`${message}\n`);
}

// Where an open file really lies, as the kernel resolved it when it was
// opened: a folder on the way that is swapped for a link after the name
// was checked shows here, where checking the name again would race again.
async function openedPath(handle) {
    return readlink(`/proc/self/fd/${handle.fd}`);
}

const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
        reply(response, 405, 'only GET and HEAD', { Allow: 'GET, HEAD' });
        return;
    }
    let path;
    try {
        path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
        reply(response, 400, 'bad address');
        return;
    }
    if (path.endsWith('/')) {
        path += 'index.html';
    }
    const inside = (where) => where === root || where.startsWith(root + sep);
    let file = resolve(join(root, path));
    if (!inside(file)) {
        reply(response, 404, 'not found');
        return;
    }
    // Opened before anything is answered, and read from what was opened:
    // a file that cannot be read, or that goes between the look and the
    // read, is this request's error, never the server's end. Without
    // blocking, so that a FIFO in the folder holds nobody up.
    // Where the links lead, checked as well as the name: then that path,
    // with no link left in it to follow, and then what was opened.
    let handle;
    try {
        file = await realpath(file);
        if (!inside(file)) {
            reply(response, 403, 'forbidden');
            return;
        }
        handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
        if (!inside(await openedPath(handle))) {
            await handle.close().catch(() => {});
            reply(response, 403, 'forbidden');
            return;
        }
    } catch (error) {
        await handle?.close().catch(() => {});
        const forbidden = error.code === 'EACCES' || error.code === 'EPERM';
        reply(response, forbidden ? 403 : 404, forbidden ? 'forbidden' : 'not found');
        return;
    }
    const info = await handle.stat().catch(() => null);
    if (info === null || !info.isFile()) {
        await handle.close().catch(() => {});
        reply(response, 404, 'not found');
        return;
    }
    response.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Content-Length': info.size,
        'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
        await handle.close().catch(() => {});
        response.end();
        return;
    }
    // A read that fails once the headers are out can only cut the answer
    // short: the client sees fewer bytes than Content-Length says.
    // A client that goes closes the file too.
    pipeline(handle.createReadStream(), response, () => {});
});

server.on('error', (error) => {
    if (error.code === 'EADDRINUSE') {
        console.error(
            `serve.mjs: port ${port} is taken by another program: give another port ` +
                '(./run --web PORT, or node serve.mjs FOLDER PORT; 0 takes any free one)',
        );
    } else {
        console.error(`serve.mjs: port ${port}: ${error.message}`);
    }
    process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
});
