// The page in a real browser: Chromium, headless, driven by Playwright,
// against the site served from this machine.
//
// node page_test.mjs SITE_FOLDER CHROMIUM SERVE_MJS
import { spawn } from 'node:child_process';
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';

const [site, executablePath, serve] = process.argv.slice(2);

let server;
let address;
let browser;

before(async () => {
    server = spawn(process.execPath, [serve, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    address = await new Promise((resolve, reject) => {
        server.stdout.once('data', (line) => resolve(line.toString().trim()));
        server.once('exit', (status) => reject(new Error(`the server ended with status ${status}`)));
    });
    browser = await chromium.launch({ executablePath, headless: true });
});

after(async () => {
    await browser?.close();
    server?.kill();
});

// Opens the page at a viewport size; what the console and the page report
// as errors is kept in `errors`.
async function open(width, height, deviceScaleFactor = 1) {
    const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor });
    const errors = [];
    page.on('console', (message) => {
        if (message.type() === 'error') {
            errors.push(message.text());
        }
    });
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('requestfailed', (request) => errors.push(`${request.url()}: ${request.failure()?.errorText}`));
    await page.goto(address);
    return { page, errors };
}

// The canvas's pixels, counted as the desktop tests count the window's:
// pure blue or pure red dots, by half, and the lowest blue row.
function census(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById('form');
        const { width, height } = canvas;
        const result = { width, height, blueLeft: 0, blueRight: 0, redLeft: 0, redRight: 0, lowestBlue: -1 };
        if (width === 0 || height === 0) {
            return result;
        }
        const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
        for (let y = 0; y < height; ++y) {
            for (let x = 0; x < width; ++x) {
                const i = (y * width + x) * 4;
                const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
                const left = x < width / 2;
                if (b > 0 && r === 0 && g === 0) {
                    if (left) {
                        result.blueLeft += 1;
                    } else {
                        result.blueRight += 1;
                    }
                    result.lowestBlue = y;
                } else if (r > 0 && g === 0 && b === 0) {
                    if (left) {
                        result.redLeft += 1;
                    } else {
                        result.redRight += 1;
                    }
                }
            }
        }
        return result;
    });
}

// Counts until `done` holds or `limit` ms have gone; the last count.
async function countUntil(page, limit, done) {
    const start = Date.now();
    let last = await census(page);
    while (!done(last) && Date.now() - start < limit) {
        await page.waitForTimeout(50);
        last = await census(page);
    }
    return last;
}

test('blue dots left of the middle and red ones right of it within two seconds', async () => {
    const { page, errors } = await open(1000, 700);
    const start = Date.now();
    await page.waitForFunction(() => document.getElementById('form').width > 0, null, { timeout: 2000 });
    const seen = await countUntil(page, 2000 - (Date.now() - start), (c) => c.blueLeft > 0 && c.redRight > 0);
    assert.equal(await page.title(), 'particules', 'the tab keeps the page\'s title');
    assert.equal(await page.locator('#caption').innerText(), 'Form1', 'the caption is over the canvas');
    assert.equal(seen.width, 696);
    assert.equal(seen.height, 480);
    assert.ok(seen.blueLeft > 0, 'blue dots on the left');
    assert.ok(seen.redRight > 0, 'red dots on the right');
    assert.equal(seen.blueRight, 0, 'the fountain stays left of the middle');
    assert.deepEqual(errors, []);
    await page.close();
});

// The clock keeps its deadlines: 100 ticks take 100 intervals, however long
// each tick's handling and the browser's lateness, where a timeout set
// afresh after each tick comes a little later every time.
test('the ticks come every 50 ms on the clock, without drifting', async () => {
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    await page.addInitScript(() => {
        const setTimeoutOfThePage = window.setTimeout;
        window.fired = [];
        window.setTimeout = (handler, delay, ...rest) =>
            setTimeoutOfThePage(() => {
                window.fired.push(performance.now());
                handler(...rest);
            }, delay);
    });
    await page.goto(address);
    await page.waitForFunction(() => window.fired.length >= 111, null, { timeout: 20000 });
    const fired = await page.evaluate(() => window.fired);
    const span = fired[110] - fired[10];
    assert.ok(span > 100 * 50 - 50, `100 ticks in ${span.toFixed(1)} ms: none early`);
    assert.ok(span < 100 * 50 + 30, `100 ticks in ${span.toFixed(1)} ms: no drift`);
    await page.close();
});

// The lowest blue row is on the ground line (the row above it allowed for
// the rounding of a landing exactly on it), and none further below it than
// a landing's last step and its dot.
function assertLandsOn(census, ground, overshoot) {
    const row = census.lowestBlue;
    assert.ok(row >= ground - 1, `the landings are on the ground line, ${ground} (lowest blue row ${row})`);
    assert.ok(row <= ground + overshoot, `and none below it (lowest blue row ${row})`);
}

test('after the reader resizes the canvas, the fountain lands on its height less 100', async () => {
    const { page, errors } = await open(1000, 800);
    // At 480 high it lands on 380; a landing overshoots the line by its last
    // step, 28 pixels at most, plus the dot; a flight thrown under the old
    // size that falls on to a lower line comes down at up to 44 a step.
    const landed = await countUntil(page, 5000, (c) => c.lowestBlue >= 380 - 1);
    assertLandsOn(landed, 380, 30);

    // Drag the corner of the canvas's box down by 160 pixels.
    const box = await page.locator('#window').boundingBox();
    await page.mouse.move(box.x + box.width - 3, box.y + box.height - 3);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 3, box.y + box.height - 3 + 160, { steps: 8 });
    await page.mouse.up();
    const ground = 640 - 100;
    const after = await countUntil(page, 10000, (c) => c.height === 640 && c.lowestBlue >= ground - 1);
    assert.equal(after.width, 696);
    assert.equal(after.height, 640);
    assertLandsOn(after, ground, 50);
    assert.deepEqual(errors, []);
    await page.close();
});

test('a browser window smaller than the canvas resizes it, erased, and the animation goes on', async () => {
    const { page, errors } = await open(1000, 700);
    await countUntil(page, 2000, (c) => c.blueLeft > 0 && c.redRight > 0);
    await page.setViewportSize({ width: 600, height: 400 });
    // The page's padding and the corner mark beside the canvas take 46
    // pixels of the width.
    const resized = await countUntil(page, 2000, (c) => c.width === 600 - 46 && c.height === 400);
    assert.equal(resized.width, 600 - 46);
    assert.equal(resized.height, 400);
    const drawing = await countUntil(page, 3000, (c) => c.blueLeft > 0 && c.redRight > 0);
    assert.ok(drawing.blueLeft > 0 && drawing.redRight > 0, 'both effects are drawn again');
    assert.equal(drawing.blueRight, 0, 'the fountain is left of the new middle');
    assert.deepEqual(errors, []);
    await page.close();
});

// A hidden tab puts nothing on the canvas while the animation goes on;
// shown again, the canvas is at once exactly the module's picture. The
// page is hidden and shown as a browser does, by document.hidden and the
// visibilitychange event; what is put and ticked is counted.
test('a hidden tab draws nothing, and shown again it is the whole picture at once', async () => {
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    await page.addInitScript(() => {
        window.hiddenTab = false;
        Object.defineProperty(Document.prototype, 'hidden', { get: () => window.hiddenTab });
        window.puts = 0;
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
            window.puts += 1;
            return put.apply(this, args);
        };
        // The picture as the module holds it: the image over its memory.
        const Original = window.ImageData;
        window.ImageData = class extends Original {
            constructor(...args) {
                super(...args);
                window.picture = this;
            }
        };
        window.ticks = 0;
        const setTimeoutOfThePage = window.setTimeout;
        window.setTimeout = (handler, delay, ...rest) =>
            setTimeoutOfThePage(() => {
                window.ticks += 1;
                handler(...rest);
            }, delay);
    });
    await page.goto(address);
    await page.waitForFunction(() => window.puts > 20, null, { timeout: 10000 });
    const hidden = await page.evaluate(() => {
        window.hiddenTab = true;
        document.dispatchEvent(new Event('visibilitychange'));
        return { puts: window.puts, ticks: window.ticks };
    });
    await page.waitForTimeout(2000);
    const meanwhile = await page.evaluate(() => ({ puts: window.puts, ticks: window.ticks }));
    assert.equal(meanwhile.puts, hidden.puts, 'nothing is put on the canvas of a hidden tab');
    assert.ok(meanwhile.ticks > hidden.ticks + 20, `the animation goes on: ${meanwhile.ticks - hidden.ticks} ticks`);
    const shown = await page.evaluate(() => {
        window.hiddenTab = false;
        document.dispatchEvent(new Event('visibilitychange'));
        const canvas = document.getElementById('form');
        const seen = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const held = window.picture.data;
        let differ = 0;
        for (let i = 0; i < seen.length; ++i) {
            differ += seen[i] === held[i] ? 0 : 1;
        }
        return { differ, bytes: seen.length, size: held.length, puts: window.puts };
    });
    assert.ok(shown.puts > meanwhile.puts, 'shown at once, before the next tick');
    assert.equal(shown.size, shown.bytes, 'the picture is the canvas\'s size');
    assert.equal(shown.differ, 0, 'the canvas is the module\'s picture, byte for byte');
    await page.close();
});

test('the page says what the animation is, shows where to resize it, and links to the project', async () => {
    const requests = [];
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(address);
    await countUntil(page, 2000, (c) => c.blueLeft > 0 && c.redRight > 0);
    assert.equal(await page.locator('h1').innerText(), 'particules');
    const about = await page.locator('#about').innerText();
    assert.match(about, /fountain of 10,000 blue particles and a volcano of 500 red ones/);
    assert.match(await page.locator('#hint').innerText(), /Drag the lower right corner/);

    // The canvas is untouched by the frame: 696 x 480 pixels shown one to
    // one, and the corner mark lies wholly outside it.
    const canvas = await page.locator('#form').boundingBox();
    const grip = await page.locator('#grip').boundingBox();
    assert.deepEqual([canvas.width, canvas.height], [696, 480]);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('form').width, document.getElementById('form').height]),
                     [696, 480]);
    assert.ok(grip.x >= canvas.x + canvas.width && grip.y >= canvas.y + canvas.height, 'the mark is past the corner');
    assert.ok(grip.width > 0 && grip.height > 0);

    // The project's README, rendered, with its pictures and the documents
    // that it links to.
    await page.click('#hint a');
    await page.waitForLoadState('load');
    assert.equal(await page.locator('h1').first().innerText(), 'particules');
    assert.equal(await page.locator('h2', { hasText: 'Contributing' }).count(), 1, 'rendered to its last section');
    assert.equal(await page.locator('p:has-text("```")').count(), 0, 'no code block left unrendered');
    const pictures = await page.locator('img').evaluateAll((images) => images.map((image) => [image.src, image.naturalWidth]));
    assert.ok(pictures.length >= 2, `the README's pictures: ${pictures}`);
    for (const [source, width] of pictures) {
        assert.ok(width > 0, `${source} is shown`);
    }
    // Its icon is the page's own, so that no visit asks for a favicon.ico
    // that is not there.
    const icon = await page.locator('link[rel="icon"]').getAttribute('href');
    assert.equal((await page.request.get(new URL(icon, page.url()).href)).status(), 200, `the icon ${icon}`);
    const notes = await page.request.get(new URL('NEWS.html', page.url()).href);
    assert.equal(notes.status(), 200, 'the release notes are a page of the site');
    assert.match(await notes.text(), /<h2>\d+\.\d+\.\d+ \(\d{4}-\d\d-\d\d\)<\/h2>/);
    const document = page.locator('a[href="docs/architecture.html"]');
    assert.equal(await document.count(), 1);
    const linked = await page.request.get(new URL('docs/architecture.html', page.url()).href);
    assert.equal(linked.status(), 200);
    assert.match(await linked.text(), /<h1>Architecture<\/h1>/);
    const origin = new URL(address).origin;
    assert.deepEqual(requests.filter((url) => !url.startsWith(origin) && !url.startsWith('data:')), [],
                     'no request beyond the page\'s own files');
    await page.close();
});

test('full screen makes the canvas the size of the screen, and Escape leaves it', async () => {
    const { page, errors } = await open(1000, 700);
    await countUntil(page, 2000, (c) => c.blueLeft > 0 && c.redRight > 0);
    const fullScreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    const screen = await page.evaluate(() => [window.screen.width, window.screen.height]);

    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    assert.equal(await fullScreen(), 'window');
    const size = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const full = await countUntil(page, 5000,
                                  (c) => c.width === size[0] && c.height === size[1] && c.blueLeft > 0 && c.redRight > 0);
    assert.deepEqual([full.width, full.height], size, `the canvas is the screen's size (screen ${screen})`);
    assert.ok(full.blueLeft > 0 && full.redRight > 0, 'both effects are drawn full screen');

    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    const back = await countUntil(page, 5000, (c) => c.width === 696 && c.height === 480);
    assert.deepEqual([back.width, back.height], [696, 480], 'the window as it was');

    await page.keyboard.press('f');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    await page.keyboard.press('F');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    assert.deepEqual(errors, []);
    await page.close();
});

test('at 320 pixels wide nothing overflows the page sideways, and the controls are on it', async () => {
    const { page, errors } = await open(320, 480);
    const drawn = await countUntil(page, 3000, (c) => c.blueLeft > 0 && c.redRight > 0);
    assert.equal(drawn.width, 320 - 46);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
              'no sideways scrolling');
    for (const selector of ['#fullscreen', '#grip', '#hint a', '#caption']) {
        const box = await page.locator(selector).boundingBox();
        assert.ok(box.x >= 0 && box.x + box.width <= 320, `${selector} is within the width: ${JSON.stringify(box)}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

test('on a touch screen the hint speaks of no corner to drag and no keys', async () => {
    const page = await browser.newPage({ viewport: { width: 320, height: 640 }, hasTouch: true, isMobile: true });
    await page.goto(address);
    const hint = await page.locator('#hint').innerText();
    assert.doesNotMatch(hint, /Drag|\(F\)|Escape/, hint);
    assert.match(hint, /fits the screen's width/);
    assert.equal(await page.locator('#grip').isVisible(), false, 'no corner mark');
    await page.close();

    const desk = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    await desk.goto(address);
    const keys = await desk.locator('#hint').innerText();
    assert.match(keys, /Drag the lower right corner/);
    assert.match(keys, /Full screen \(F\)/);
    assert.doesNotMatch(keys, /fits the screen's width/);
    await desk.close();
});

test('on a screen of two device pixels a pixel, one canvas pixel is one device pixel', async () => {
    const { page, errors } = await open(1000, 700, 2);
    const drawn = await countUntil(page, 3000, (c) => c.blueLeft > 0 && c.redRight > 0);
    // The designed 696 x 480 pixels take 348 x 240 of the page's own.
    assert.deepEqual([drawn.width, drawn.height], [696, 480]);
    const shown = await page.locator('#form').boundingBox();
    assert.deepEqual([shown.width, shown.height], [348, 240]);
    assertLandsOn(await countUntil(page, 5000, (c) => c.lowestBlue >= 380 - 1), 380, 30);
    assert.deepEqual(errors, []);
    await page.close();
});

test('after one visit the page works offline, the animation and its documents', async () => {
    const { page, errors } = await open(1000, 700);
    await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
    });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await page.context().setOffline(true);
    await page.reload();
    const drawn = await countUntil(page, 5000, (c) => c.blueLeft > 0 && c.redRight > 0);
    assert.ok(drawn.blueLeft > 0 && drawn.redRight > 0, 'both effects, offline');
    await page.click('#hint a');
    await page.waitForLoadState('load');
    assert.equal(await page.locator('h1').first().innerText(), 'particules', 'the README, offline');
    await page.context().setOffline(false);
    const failed = errors.filter((error) => !error.includes('ERR_INTERNET_DISCONNECTED'));
    assert.deepEqual(failed, []);
    await page.close();
});

test('the page can be installed: its manifest names it, its icons and where it starts', async () => {
    const { page } = await open(1000, 700);
    const href = await page.locator('link[rel="manifest"]').getAttribute('href');
    const response = await page.request.get(new URL(href, page.url()).href);
    assert.equal(response.status(), 200);
    const manifest = await response.json();
    assert.equal(manifest.name, 'particules');
    assert.equal(manifest.start_url, './');
    assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
    for (const icon of manifest.icons) {
        const picture = await page.request.get(new URL(icon.src, response.url()).href);
        assert.equal(picture.status(), 200, icon.src);
        assert.equal(picture.headers()['content-type'], icon.type, icon.src);
    }
    await page.close();
});
