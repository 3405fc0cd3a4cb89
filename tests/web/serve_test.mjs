// The page's static server on files that it cannot serve: one that cannot
// be read, one that is no plain file, links that lead out of its folder
// and a folder swapped for such a link while requests are answered. Each
// is that request's error, and the server keeps serving. As root (who reads any
// file) the server runs as nobody, from a copy in a folder that nobody may
// read: the checkout may lie in one that only root can.
//
// node serve_test.mjs SERVE_MJS
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

const [serve] = process.argv.slice(2);

let folder;
let outside;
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
    // Beside the folder, readable by all: only a link leads to it.
    outside = mkdtempSync(join(tmpdir(), 'serve-test-outside-'));
    chmodSync(outside, 0o755);
    writeFileSync(join(outside, 'private.html'), 'not for the page\n');
    symlinkSync(join(outside, 'private.html'), join(folder, 'out.html'));
    symlinkSync(outside, join(folder, 'away'));
    mkdirSync(join(folder, 'docs'), { mode: 0o755 });
    chmodSync(join(folder, 'docs'), 0o755);
    symlinkSync('../index.html', join(folder, 'docs', 'home.html'));
    // A folder of the page's and a link to the outside one, which the race
    // below swaps, each holding a private.html.
    mkdirSync(join(folder, 'swapped'), { mode: 0o755 });
    chmodSync(join(folder, 'swapped'), 0o755);
    writeFileSync(join(folder, 'swapped', 'private.html'), 'the page\'s own\n');
    symlinkSync(outside, join(folder, 'swapping'));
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
    rmSync(outside, { recursive: true, force: true });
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

test('a link that leads out of the folder is not followed; one that stays in it is', async () => {
    for (const name of ['out.html', 'away/private.html']) {
        const { status, body } = await get(name);
        assert.ok(status === 403 || status === 404, `${name}: ${status}`);
        assert.doesNotMatch(body, /not for the page/);
    }
    assert.deepEqual(await get('docs/home.html'), { status: 200, body: '<p>here</p>\n' });
});

test('anything but GET and HEAD is refused, saying what is allowed', async () => {
    const response = await fetch(new URL('index.html', address), { method: 'POST', signal: AbortSignal.timeout(10000) });
    assert.equal(response.status, 405);
    assert.equal(response.headers.get('allow'), 'GET, HEAD');
});

// Swaps the two names atomically (renameat2's RENAME_EXCHANGE) as fast as
// it can until it is killed, so that a request's folder is now the page's
// and now a link out, between any two steps of the server's.
const swapper = `
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
a, b = (os.fsencode(p) for p in sys.argv[1:3])
print("swapping", flush=True)
while True:
    if libc.renameat2(-100, a, -100, b, 2) != 0:
        sys.exit("renameat2: " + os.strerror(ctypes.get_errno()))
`;

test('a folder swapped for a link out while requests come never serves the outside', async () => {
    const swapping = spawn('python3', ['-c', swapper, join(folder, 'swapped'), join(folder, 'swapping')], {
        stdio: ['ignore', 'pipe', 'inherit'],
    });
    try {
        await new Promise((resolve, reject) => {
            swapping.stdout.once('data', resolve);
            swapping.once('exit', (status) => reject(new Error(`the swapper ended with status ${status}`)));
        });
        const seen = { inside: 0, refused: 0 };
        const deadline = Date.now() + 4000;
        while (Date.now() < deadline || seen.inside === 0) {
            const answers = await Promise.all(Array.from({ length: 16 }, () => get('swapped/private.html')));
            for (const { status, body } of answers) {
                assert.doesNotMatch(body, /not for the page/, `answered ${status} with the outside file`);
                if (status === 200) {
                    seen.inside += 1;
                } else {
                    assert.ok(status === 403 || status === 404, `status ${status}`);
                    seen.refused += 1;
                }
            }
            assert.equal(swapping.exitCode, null, 'the swapper stopped');
            await sleep(0);
        }
        // The race was run: both of the folder's states were met.
        assert.ok(seen.refused > 0, `every one of ${seen.inside} answers met the page's folder`);
    } finally {
        swapping.kill();
    }
});

test('a port that another program has is refused in one line that says what to do', async () => {
    const port = new URL(address).port;
    const second = spawn(process.execPath, [serve, folder, port], { stdio: ['ignore', 'ignore', 'pipe'] });
    let said = '';
    second.stderr.on('data', (chunk) => {
        said += chunk;
    });
    const status = await new Promise((resolve) => second.once('exit', resolve));
    assert.equal(status, 1);
    assert.equal(
        said,
        `serve.mjs: port ${port} is taken by another program: give another port ` +
            '(./run --web PORT, or node serve.mjs FOLDER PORT; 0 takes any free one)\n',
    );
});
