"""Reads a rectangle of a window's pixels straight from the X server (XGetImage through ctypes),
a few milliseconds a read where `import` takes a tenth of a second: fast enough to time what the
window shows to the frame."""
import ctypes
import ctypes.util


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_ALL_PLANES = 0xFFFFFFFF
_Z_PIXMAP = 2


class ScreenProbe:
    def __init__(self, display):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XGetImage.restype = ctypes.POINTER(_XImage)
        self._x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self._x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._display = self._x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display}")

    def close(self):
        self._x.XCloseDisplay(self._display)

    def rgb(self, window, x, y, width, height):
        """The rectangle's pixels as RGB bytes, row by row, or None when it cannot be read."""
        image = self._x.XGetImage(self._display, int(window), x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        try:
            picture = image.contents
            if picture.bits_per_pixel != 32:
                return None
            raw = ctypes.string_at(picture.data, picture.bytes_per_line * height)
        finally:
            self._x.XDestroyImage(image)
        out = bytearray(width * height * 3)
        for row in range(height):
            line = raw[row * picture.bytes_per_line:row * picture.bytes_per_line + width * 4]
            # Little-endian 24-bit depth in 32 bits: blue, green, red, padding.
            out[row * width * 3 + 0:(row + 1) * width * 3:3] = line[2::4]
            out[row * width * 3 + 1:(row + 1) * width * 3:3] = line[1::4]
            out[row * width * 3 + 2:(row + 1) * width * 3:3] = line[0::4]
        return bytes(out)

    def holds(self, window, x, y, width, height, colour, minimum=1):
        """True when the rectangle holds at least `minimum` pixels of exactly `colour`."""
        pixels = self.rgb(window, x, y, width, height)
        if pixels is None:
            return False
        count, at = 0, pixels.find(colour)
        while at != -1:
            if at % 3 == 0:
                count += 1
                if count >= minimum:
                    return True
                at = pixels.find(colour, at + 3)
            else:
                at = pixels.find(colour, at + 1)
        return False
