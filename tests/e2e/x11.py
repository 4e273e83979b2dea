"""The window manager's part, which Xvfb has none of: the close button's request.

Sends WM_DELETE_WINDOW to every top-level window of a process, as a window manager does when
the user clicks the title bar's close button.
"""

import ctypes
import ctypes.util

_x = ctypes.CDLL(ctypes.util.find_library("X11"))
Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", Window),
        ("message_type", Atom),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = Window
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XInternAtom.restype = Atom
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XQueryTree.argtypes = [
    ctypes.c_void_p,
    Window,
    ctypes.POINTER(Window),
    ctypes.POINTER(Window),
    ctypes.POINTER(ctypes.POINTER(Window)),
    ctypes.POINTER(ctypes.c_uint),
]
_x.XGetWindowProperty.argtypes = [
    ctypes.c_void_p,
    Window,
    Atom,
    ctypes.c_long,
    ctypes.c_long,
    ctypes.c_int,
    Atom,
    ctypes.POINTER(Atom),
    ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p),
]
_x.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XFree.argtypes = [ctypes.c_void_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]


def _pid_of(dpy, window, pid_atom):
    kind, fmt, count, after = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    ok = _x.XGetWindowProperty(
        dpy, window, pid_atom, 0, 1, 0, 6, ctypes.byref(kind), ctypes.byref(fmt),
        ctypes.byref(count), ctypes.byref(after), ctypes.byref(data),
    )  # 6: XA_CARDINAL
    if ok != 0 or not data.value:
        return None
    pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value else None
    _x.XFree(data)
    return pid


def close_windows_of(display, pid):
    """Asks each top-level window of `pid` to close; answers how many were asked."""
    dpy = _x.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display %s" % display)
    try:
        root = _x.XDefaultRootWindow(dpy)
        pid_atom = _x.XInternAtom(dpy, b"_NET_WM_PID", 0)
        protocols = _x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        delete = _x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        r, p = Window(), Window()
        children, n = ctypes.POINTER(Window)(), ctypes.c_uint()
        _x.XQueryTree(dpy, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n))
        windows = [children[i] for i in range(n.value)]
        if children:
            _x.XFree(children)
        asked = 0
        for w in windows:
            if _pid_of(dpy, w, pid_atom) != pid:
                continue
            ev = XEvent()
            ev.client.type = 33  # ClientMessage
            ev.client.window = w
            ev.client.message_type = protocols
            ev.client.format = 32
            ev.client.data[0] = delete
            ev.client.data[1] = 0  # CurrentTime
            _x.XSendEvent(dpy, w, 0, 0, ctypes.byref(ev))
            asked += 1
        _x.XFlush(dpy)
        return asked
    finally:
        _x.XCloseDisplay(dpy)
