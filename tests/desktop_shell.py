#!/usr/bin/env python3
"""Asks GNOME Shell or KWin, on the session bus, what the window tests need
of them: whether the desktop is up, and the focused window's outer size and
client area.

    desktop_shell.py gnome|kwin ready
        waits up to 60 s for the desktop's services; status 1 if they never come
    desktop_shell.py gnome|kwin window FILE
        prints the focused window's outer size ("WIDTH HEIGHT") and writes
        its client area to FILE as a PNG; status 1 if there is no such window
    desktop_shell.py gnome key|escape|q|click|wheel|move
        gives that input through GNOME's remote desktop (a move: past a
        saver's jitter)
    desktop_shell.py gnome keyboard
        puts a keyboard on the seat, as every session has one, until killed;
        says "ready" once its first key has been taken
    desktop_shell.py gnome workspace INDEX
        shows the workspace of that index (0: the first), through the tests'
        own shell extension (gnome_extension/); status 1 if there is none
    desktop_shell.py kwin lock
        locks the session, and waits up to 20 s for the lock screen to be up;
        status 1 if it never is
    desktop_shell.py kwin script FILE
        runs the KWin script (JavaScript) in FILE, once; status 1 if KWin
        refuses it

The outer size is the window's geometry as the compositor has it: with a
title bar that the client draws, without one that the compositor draws.
"""
import os
import struct
import sys
import threading
import time
import zlib

from gi.repository import Gio, GLib

SERVICES = {'gnome': ('org.gnome.Shell.Screenshot', 'org.gnome.SessionManager'), 'kwin': ('org.kde.KWin',)}


def call(bus, service, path, interface, method, arguments=None, fds=None, timeout=20000):
    if fds is None:
        return bus.call_sync(service, path, interface, method, arguments, None, 0, timeout, None).unpack()
    reply, _ = bus.call_with_unix_fd_list_sync(service, path, interface, method, arguments, None, 0, timeout, fds,
                                               None)
    return reply.unpack()


def owned(bus, name):
    return call(bus, 'org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'NameHasOwner',
                GLib.Variant('(s)', (name,)))[0]


def own(bus, name):
    call(bus, 'org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
         GLib.Variant('(su)', (name, 4)))


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    raw = b''.join(b'\0' + row for row in rows)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(raw)))
        out.write(chunk(b'IEND', b''))


def gnome_window(bus, path):
    # GNOME Shell lists windows and takes screenshots only for the programs
    # that own these names (its own screenshot tool, the desktop portal).
    own(bus, 'org.gnome.Screenshot')
    own(bus, 'org.freedesktop.impl.portal.desktop.gnome')
    windows = call(bus, 'org.gnome.Shell.Introspect', '/org/gnome/Shell/Introspect', 'org.gnome.Shell.Introspect',
                   'GetWindows')[0]
    focused = [window for window in windows.values() if window.get('has-focus')]
    if not focused:
        return None
    done, _ = call(bus, 'org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
                   'ScreenshotWindow', GLib.Variant('(bbbs)', (False, False, False, path)))
    return (focused[0]['width'], focused[0]['height']) if done else None


def kwin_window(bus, path, native=False):
    # The image comes through a pipe, written while the call is answered:
    # it is read meanwhile, or a large one would fill the pipe for ever.
    reading, writing = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(writing)
    os.close(writing)
    chunks = []

    def read():
        while True:
            chunk = os.read(reading, 1 << 20)
            if not chunk:
                return
            chunks.append(chunk)

    # KWin may keep the pipe after an unanswered call: the reader is not
    # waited for then.
    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    options = {'include-decoration': GLib.Variant('b', False), 'include-cursor': GLib.Variant('b', False),
               'native-resolution': GLib.Variant('b', native)}
    # With no window to capture, KWin answers only once there is one: the
    # caller asks again instead.
    found = call(bus, 'org.kde.KWin', '/org/kde/KWin/ScreenShot2', 'org.kde.KWin.ScreenShot2', 'CaptureActiveWindow',
                 GLib.Variant('(a{sv}h)', (options, 0)), fds, timeout=3000)[0]
    del fds
    reader.join(20)
    data = b''.join(chunks)
    width, height, stride = found['width'], found['height'], found['stride']
    # QImage's 32-bit formats (RGB32, ARGB32, premultiplied): B, G, R, A
    # in memory.
    if found.get('format') not in (4, 5, 6) or len(data) < stride * height:
        return None
    rows = []
    for y in range(height):
        line = data[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(bytes(rgb))
    write_png(path, width, height, rows)
    return width, height


def gnome_input(bus, what):
    # The session's devices are made at their first use, after which
    # clients are told of them: a first event makes each, and the input a
    # second later reaches the focused window. A pointer's first position
    # only says where it is (a saver takes it so): a move too small to
    # count comes first.
    desktop = 'org.gnome.Mutter.RemoteDesktop'
    session = call(bus, desktop, '/org/gnome/Mutter/RemoteDesktop', desktop, 'CreateSession')[0]

    def notify(method, signature, values):
        call(bus, desktop, session, desktop + '.Session', method, GLib.Variant(signature, values))

    call(bus, desktop, session, desktop + '.Session', 'Start')
    keys = {'key': 30, 'escape': 1, 'q': 16}  # evdev's A, Esc and Q
    if what in keys:
        for key in (42, keys[what]):  # evdev's left Shift first
            time.sleep(1 if key != 42 else 0)
            notify('NotifyKeyboardKeycode', '(ub)', (key, True))
            notify('NotifyKeyboardKeycode', '(ub)', (key, False))
    else:
        for _ in range(2):
            notify('NotifyPointerMotionRelative', '(dd)', (1.0, 0.0))
            time.sleep(1)
        if what == 'click':
            notify('NotifyPointerButton', '(ib)', (272, True))  # evdev's BTN_LEFT
            notify('NotifyPointerButton', '(ib)', (272, False))
        elif what == 'wheel':
            notify('NotifyPointerAxisDiscrete', '(ui)', (0, 1))
        else:
            notify('NotifyPointerMotionRelative', '(dd)', (100.0, 60.0))
    time.sleep(0.3)
    call(bus, desktop, session, desktop + '.Session', 'Stop')


def gnome_keyboard(bus):
    # The remote desktop's keyboard, made by a first key, stays on the seat
    # for as long as its session runs.
    desktop = 'org.gnome.Mutter.RemoteDesktop'
    session = call(bus, desktop, '/org/gnome/Mutter/RemoteDesktop', desktop, 'CreateSession')[0]
    call(bus, desktop, session, desktop + '.Session', 'Start')
    for pressed in (True, False):
        call(bus, desktop, session, desktop + '.Session', 'NotifyKeyboardKeycode', GLib.Variant('(ub)', (42, pressed)))
    # The first key has been taken: what comes after it is the caller's.
    print('ready', flush=True)
    while True:
        time.sleep(60)


def gnome_workspace(bus, index):
    tests = ('org.gnome.Shell', '/org/example/Particules/Tests', 'org.example.Particules.Tests')
    call(bus, *tests, 'ActivateWorkspace', GLib.Variant('(i)', (index,)))


def kwin_lock(bus):
    saver = ('org.freedesktop.ScreenSaver', '/ScreenSaver', 'org.freedesktop.ScreenSaver')
    call(bus, *saver, 'Lock')
    deadline = time.monotonic() + 20
    while not call(bus, *saver, 'GetActive')[0]:
        if time.monotonic() > deadline:
            sys.exit('kwin: the lock screen never came up')
        time.sleep(0.1)


def kwin_script(bus, path):
    scripting = ('org.kde.KWin', '/Scripting', 'org.kde.kwin.Scripting')
    name = 'tests-%d' % os.getpid()
    number = call(bus, *scripting, 'loadScript', GLib.Variant('(ss)', (path, name)))[0]
    if number < 0:
        sys.exit('kwin: the script was not loaded')
    # start runs the loaded scripts later, from KWin's own loop: one unloaded
    # at once may never run, so it stays loaded, under a name of its own,
    # for the session's life.
    call(bus, *scripting, 'start')


def main():
    inputs = ('key', 'escape', 'q', 'click', 'wheel', 'move')
    if len(sys.argv) < 3 or sys.argv[1] not in SERVICES or sys.argv[2] not in ('ready', 'window', 'keyboard',
                                                                                        'lock', 'script', 'workspace') + inputs:
        sys.exit('usage: desktop_shell.py gnome|kwin ready | window FILE | kwin window FILE native '
                 '| gnome key|escape|q|click|wheel|move|keyboard | gnome workspace INDEX | kwin lock | kwin script FILE')
    desktop = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if sys.argv[2] in inputs:
        if desktop != 'gnome':
            sys.exit('kwin: no input here (kwin_client gives it)')
        gnome_input(bus, sys.argv[2])
        return
    if sys.argv[2] == 'keyboard':
        if desktop != 'gnome':
            sys.exit('kwin: no keyboard to make')
        gnome_keyboard(bus)
        return
    if sys.argv[2] == 'workspace':
        if desktop != 'gnome' or len(sys.argv) != 4 or not sys.argv[3].isdigit():
            sys.exit('usage: desktop_shell.py gnome workspace INDEX')
        try:
            gnome_workspace(bus, int(sys.argv[3]))
        except GLib.Error as error:
            sys.exit('gnome: ' + error.message)
        return
    if sys.argv[2] == 'lock':
        if desktop != 'kwin':
            sys.exit('gnome: no lock screen here')
        kwin_lock(bus)
        return
    if sys.argv[2] == 'script':
        if desktop != 'kwin' or len(sys.argv) != 4:
            sys.exit('usage: desktop_shell.py kwin script FILE')
        try:
            kwin_script(bus, os.path.abspath(sys.argv[3]))
        except GLib.Error as error:
            sys.exit('kwin: ' + error.message)
        return
    if sys.argv[2] == 'ready':
        deadline = time.monotonic() + 60
        while not all(owned(bus, name) for name in SERVICES[desktop]):
            if time.monotonic() > deadline:
                sys.exit(desktop + ': its services never came up')
            time.sleep(0.1)
        return
    native = len(sys.argv) == 5 and sys.argv[4] == 'native' and desktop == 'kwin'
    if len(sys.argv) != 4 and not native:
        sys.exit('usage: desktop_shell.py gnome|kwin window FILE | kwin window FILE native')
    try:
        size = gnome_window(bus, sys.argv[3]) if desktop == 'gnome' else kwin_window(bus, sys.argv[3], native)
    except GLib.Error as error:
        sys.exit(desktop + ': ' + error.message)
    if size is None:
        sys.exit(desktop + ': no focused window')
    print(size[0], size[1])


if __name__ == '__main__':
    main()
