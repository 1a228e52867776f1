#!/usr/bin/env python3
"""The areas of a window the X server was told to redraw, counted over a few seconds: shows how
much of the window a keystroke repaints (a caret blink is one small rectangle, a whole-window
repaint is the window's size). Run by hand while typing into the window:

    bench/damage_probe.py :99 0x1e00003 5
"""
import ctypes
import ctypes.util
import sys
import time

_RAW_RECTANGLES = 0  # XDamageReportRawRectangles: one event per drawn rectangle
_DAMAGE_NOTIFY = 0


class _DamageEvent(ctypes.Structure):
    # XDamageNotifyEvent, then room beyond the size of an XEvent (24 longs), which XNextEvent fills.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("geometry", ctypes.c_short * 4), ("padding", ctypes.c_long * 24)]


def damage_areas(display_name, window, seconds):
    """{(x, y, width, height): times drawn} for the window during the seconds."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int)]
    xdamage.XDamageCreate.restype = ctypes.c_ulong
    xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not xdamage.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
        raise RuntimeError("the X server has no DAMAGE extension")
    xdamage.XDamageCreate(display, window, _RAW_RECTANGLES)
    areas, event = {}, _DamageEvent()
    deadline = time.monotonic() + seconds
    try:
        while time.monotonic() < deadline:
            while x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
                if event.type == event_base.value + _DAMAGE_NOTIFY:
                    key = (event.x, event.y, event.width, event.height)
                    areas[key] = areas.get(key, 0) + 1
            time.sleep(0.005)
    finally:
        x11.XCloseDisplay(display)
    return areas


def main():
    display_name, window, seconds = sys.argv[1], int(sys.argv[2], 0), float(sys.argv[3])
    areas = damage_areas(display_name, window, seconds)
    for (x, y, width, height), count in sorted(areas.items(), key=lambda item: -item[1] * item[0][2] * item[0][3]):
        print(f"{count} x {width}x{height} at ({x}, {y})")


if __name__ == "__main__":
    main()
