// Runs a WASI command module under Node.js, as if it were a native program:
// node node-wasi-run.mjs MODULE.wasm ARGUMENTS...
//
// The module sees the current folder as its own, and every folder of the
// root under its own name, so that relative and absolute paths mean what
// they mean to the shell. Its exit status becomes this process's.
//
// Node.js warns at every run that its WASI is experimental: that one
// warning is dropped, and every other is printed as Node.js prints it.
import { readdirSync } from 'node:fs';
import { readFile } from 'node:fs/promises';

process.removeAllListeners('warning');
process.on('warning', (warning) => {
    if (warning.name === 'ExperimentalWarning' && /\bWASI\b/.test(warning.message)) {
        return;
    }
    console.error(`(node:${process.pid}) ${warning.name}: ${warning.message}`);
});
const { WASI } = await import('node:wasi');

const [modulePath, ...args] = process.argv.slice(2);
if (!modulePath) {
    console.error('usage: node node-wasi-run.mjs MODULE.wasm [ARGUMENT]...');
    process.exit(2);
}
const wasi = new WASI({
    version: 'preview1',
    args: [modulePath, ...args],
    env: {},
    preopens: Object.fromEntries([
        ['.', process.cwd()],
        ...readdirSync('/', { withFileTypes: true })
            .filter((entry) => entry.isDirectory())
            .map((entry) => [`/${entry.name}`, `/${entry.name}`]),
    ]),
    returnOnExit: true,
});
try {
    const module = await WebAssembly.compile(await readFile(modulePath));
    const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
    process.exitCode = wasi.start(instance);
} catch (error) {
    console.error(`${modulePath}: ${error.message}`);
    process.exitCode = 1;
}
