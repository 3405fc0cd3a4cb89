// The page's static server on files that it cannot serve: one that cannot
// be read, and one that is no plain file. Each is that
// request's error, and the server keeps serving. As root (who reads any
// file) the server runs as nobody, from a copy in a folder that nobody may
// read: the checkout may lie in one that only root can.
//
// node serve_test.mjs SERVE_MJS
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

const [serve] = process.argv.slice(2);

let folder;
let programs;
let server;
let address;

before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'serve-test-'));
    chmodSync(folder, 0o755);
    writeFileSync(join(folder, 'index.html'), '<p>here</p>\n');
    writeFileSync(join(folder, 'locked.html'), 'secret\n');
    chmodSync(join(folder, 'locked.html'), 0o000);
    execFileSync('mkfifo', [join(folder, 'pipe.html')]);
    const asRoot = process.getuid() === 0;
    let program = serve;
    if (asRoot) {
        programs = mkdtempSync(join(tmpdir(), 'serve-test-program-'));
        chmodSync(programs, 0o755);
        program = join(programs, 'serve.mjs');
        copyFileSync(serve, program);
        chmodSync(program, 0o644);
    }
    const command = asRoot ? 'setpriv' : process.execPath;
    const options = asRoot
        ? ['--reuid=nobody', '--regid=nogroup', '--clear-groups', process.execPath, program, folder, '0']
        : [program, folder, '0'];
    server = spawn(command, options, { stdio: ['ignore', 'pipe', 'inherit'] });
    address = await new Promise((resolve, reject) => {
        server.stdout.once('data', (line) => resolve(line.toString().trim()));
        server.once('exit', (status) => reject(new Error(`the server ended with status ${status}`)));
    });
});

after(() => {
    server?.kill();
    rmSync(folder, { recursive: true, force: true });
    if (programs) {
        rmSync(programs, { recursive: true, force: true });
    }
});

async function get(name) {
    const response = await fetch(new URL(name, address), { signal: AbortSignal.timeout(10000) });
    return { status: response.status, body: await response.text() };
}

test('a file that cannot be read is forbidden, and the server goes on', async () => {
    assert.equal((await get('locked.html')).status, 403);
    assert.deepEqual(await get('index.html'), { status: 200, body: '<p>here</p>\n' });
});

test('a FIFO is no file to serve, and holds nobody up', async () => {
    assert.equal((await get('pipe.html')).status, 404);
    assert.equal((await get('')).status, 200);
});
