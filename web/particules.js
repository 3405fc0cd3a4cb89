// The window system of particules.wasm in a page: its canvas, its clock and
// its size. The module's side of this is platform/web/web.h.

const box = document.getElementById('window');
const canvas = document.getElementById('form');
const caption = document.getElementById('caption');
const context = canvas.getContext('2d', { alpha: false });
const errorLine = document.getElementById('error');

let memory = null;
let exports = null;

function text(pointer, length) {
    return new TextDecoder().decode(new Uint8Array(memory.buffer, pointer, length));
}

function showError(message) {
    console.error(message);
    errorLine.textContent = message;
    errorLine.hidden = false;
}

// Thrown through the module to end module_start once the program's
// loop is the page's.
class HandedOver {}
class Exit {
    constructor(status) {
        this.status = status;
    }
}

// Each timer is one pending setTimeout. The next tick is due a whole
// interval after the one that was due, so that neither the handler's time
// nor the browser's lateness adds up from tick to tick; or an interval
// after now where that is already past, so that ticks never pile up.
const timers = new Map();

function armTimer(id, interval) {
    disarmTimer(id);
    const timer = { handle: 0, due: performance.now() + interval };
    const fire = () => {
        exports.module_timer(id);
        if (timers.get(id) === timer) {
            const now = performance.now();
            timer.due = timer.due + interval > now ? timer.due + interval : now + interval;
            timer.handle = setTimeout(fire, timer.due - now);
        }
    };
    timer.handle = setTimeout(fire, interval);
    timers.set(id, timer);
}

function disarmTimer(id) {
    const timer = timers.get(id);
    if (timer) {
        clearTimeout(timer.handle);
        timers.delete(id);
    }
}

// The client area as an image over the module's own memory: presenting
// copies only the changed rectangles onto the canvas.
let image = null;

function present(pixels, width, height, rects, count) {
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    if (width === 0 || height === 0) {
        return;
    }
    if (!image || image.data.buffer !== memory.buffer || image.data.byteOffset !== pixels || image.width !== width ||
        image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(memory.buffer, pixels, width * height * 4), width, height);
    }
    const rect = new Int32Array(memory.buffer, rects, count * 4);
    for (let i = 0; i < count * 4; i += 4) {
        context.putImageData(image, 0, 0, rect[i], rect[i + 1], rect[i + 2], rect[i + 3]);
    }
}

function setIcon(pixels, size) {
    const picture = document.createElement('canvas');
    picture.width = size;
    picture.height = size;
    const rgba = new Uint8ClampedArray(memory.buffer, pixels, size * size * 4).slice();
    picture.getContext('2d').putImageData(new ImageData(rgba, size, size), 0, 0);
    const link = document.createElement('link');
    link.rel = 'icon';
    link.href = picture.toDataURL('image/png');
    document.head.append(link);
}

const page = {
    run() {
        throw new HandedOver();
    },
    close() {
        for (const id of [...timers.keys()]) {
            disarmTimer(id);
        }
    },
    arm_timer: armTimer,
    disarm_timer: disarmTimer,
    // The tab keeps the page's title; the form's caption is the page's
    // title bar over the canvas.
    set_caption(pointer, length) {
        caption.textContent = text(pointer, length);
    },
    // The form's size is in device pixels, one to a canvas pixel.
    set_size(width, height) {
        box.style.width = `${width / devicePixelRatio}px`;
        box.style.height = `${height / devicePixelRatio}px`;
    },
    set_icon: setIcon,
    present,
    show_error(pointer, length) {
        showError(text(pointer, length));
    },
    // A hidden tab draws nothing; its changes are shown when it is seen.
    hidden() {
        return document.hidden ? 1 : 0;
    },
};

document.addEventListener('visibilitychange', () => {
    if (!document.hidden && exports) {
        exports.module_shown();
    }
});

// The little of WASI that the C and C++ libraries ask for: standard output
// and error to the console, a line at a time; no files, no arguments.
const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;
const lines = { 1: '', 2: '' };

const wasi = {
    fd_write(fd, iovs, iovsLength, written) {
        if (!(fd in lines)) {
            return ERRNO_BADF;
        }
        const view = new DataView(memory.buffer);
        let total = 0;
        for (let i = 0; i < iovsLength; ++i) {
            const base = view.getUint32(iovs + i * 8, true);
            const length = view.getUint32(iovs + i * 8 + 4, true);
            lines[fd] += text(base, length);
            total += length;
        }
        const parts = lines[fd].split('\n');
        lines[fd] = parts.pop();
        for (const line of parts) {
            (fd === 1 ? console.log : console.error)(line);
        }
        view.setUint32(written, total, true);
        return ERRNO_SUCCESS;
    },
    fd_close: () => ERRNO_BADF,
    fd_seek: () => ERRNO_BADF,
    fd_fdstat_get: () => ERRNO_BADF,
    args_sizes_get(count, size) {
        const view = new DataView(memory.buffer);
        view.setUint32(count, 0, true);
        view.setUint32(size, 0, true);
        return ERRNO_SUCCESS;
    },
    args_get: () => ERRNO_SUCCESS,
    environ_sizes_get(count, size) {
        return wasi.args_sizes_get(count, size);
    },
    environ_get: () => ERRNO_SUCCESS,
    clock_time_get(clock, precision, time) {
        const nanoseconds = BigInt(Math.round((performance.timeOrigin + performance.now()) * 1e6));
        new DataView(memory.buffer).setBigUint64(time, nanoseconds, true);
        return ERRNO_SUCCESS;
    },
    random_get(buffer, length) {
        crypto.getRandomValues(new Uint8Array(memory.buffer, buffer, length));
        return ERRNO_SUCCESS;
    },
    sched_yield: () => ERRNO_SUCCESS,
    proc_exit(status) {
        throw new Exit(status);
    },
    poll_oneoff: () => ERRNO_NOSYS,
};

// Full screen: the window's box becomes the screen, and the form follows
// its size as at any resize. The button and the F key go in; Escape, or F
// again, comes out.
function toggleFullScreen() {
    if (document.fullscreenElement) {
        document.exitFullscreen();
    } else {
        box.requestFullscreen().catch((error) => showError(`Full screen was refused: ${error.message}`));
    }
}

document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || event.repeat) {
        return;
    }
    if (event.key === 'f' || event.key === 'F') {
        toggleFullScreen();
    } else if (event.key === 'Escape' && document.fullscreenElement) {
        document.exitFullscreen();
    }
});

// The canvas's box is the window: when it changes size, so does the form,
// in device pixels, so that on a high-density screen one canvas pixel is
// one pixel of the screen and nothing is upscaled.
function followTheBox() {
    let width = canvas.width;
    let height = canvas.height;
    new ResizeObserver(() => {
        const newWidth = Math.round(box.clientWidth * devicePixelRatio);
        const newHeight = Math.round(box.clientHeight * devicePixelRatio);
        if (newWidth !== width || newHeight !== height) {
            width = newWidth;
            height = newHeight;
            exports.module_resize(width, height);
        }
    }).observe(box);
}

async function start() {
    const response = await fetch(new URL('particules.wasm', import.meta.url));
    if (!response.ok) {
        throw new Error(`particules.wasm: ${response.status} ${response.statusText}`);
    }
    const { instance } = await WebAssembly.instantiate(await response.arrayBuffer(), {
        page,
        wasi_snapshot_preview1: wasi,
    });
    exports = instance.exports;
    memory = exports.memory;
    exports._initialize();
    let status;
    try {
        status = exports.module_start();
    } catch (thrown) {
        if (!(thrown instanceof HandedOver)) {
            throw thrown;
        }
        followTheBox();
        return;
    }
    throw new Exit(status);
}

// After one visit the page works offline: the service worker keeps its
// files. Where there is none (a page opened from a file, an old browser)
// the page works online as before.
if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register(new URL('service-worker.js', import.meta.url)).catch((error) => {
        console.warn(`The page will not work offline: ${error.message}`);
    });
}

start().catch((thrown) => {
    if (thrown instanceof Exit) {
        showError(`The animation ended (status ${thrown.status}).`);
    } else {
        showError(`The animation could not start: ${thrown.message ?? thrown}`);
    }
});
