#!/usr/bin/python3
"""A loopback FTP server for the tests and the demo release server of ./run.sh, on Debian's pyftpdlib.

Serves --root read-only to one account; the password comes from the environment variable named by
--password-env, never from the command line. Binds a free port on 127.0.0.1 and writes it to
--port-file once it listens. Knobs that make a transfer go wrong on purpose:

  --tls CERT KEY   explicit TLS (AUTH TLS), required for login and data
  --no-mlsd        answers MLSD with 500, as servers without it do
  --short PATH     sends the first half of PATH and reports success (226)
  --abort PATH     sends the first half of PATH, then fails it with 426
  --endless PATH   keeps sending bytes of PATH past its listed size, without end (and answers no
                   SIZE, so that nothing but the client's own limit stops it)
  --slow BYTES     sends files at about BYTES a second
  --hostile        adds a name with "/", a ".." file and a link to the listings of "/"
"""
import argparse
import io
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler

HOSTILE_MLSD = [
    "type=file;size=6;modify=20240101000000; ../escape.txt",
    "type=file;size=6;modify=20240101000000; ..",
    "type=OS.unix=symlink;size=9;modify=20240101000000; link",
]
HOSTILE_LIST = [
    "-rw-r--r--   1 owner    group           6 Jan 01 00:00 ../escape.txt",
    "-rw-r--r--   1 owner    group           6 Jan 01 00:00 ..",
    "lrwxrwxrwx   1 owner    group           9 Jan 01 00:00 link -> /etc/passwd",
]


class BrokenRead(io.RawIOBase):
    """A file that yields its first half, then either ends or fails."""

    def __init__(self, real, fail):
        super().__init__()
        self.real = real
        self.left = max(1, os.fstat(real.fileno()).st_size // 2)
        self.fail = fail
        self.name = real.name

    def readable(self):
        return True

    def read(self, n=-1):
        if self.left <= 0:
            return b""
        n = self.left if n is None or n < 0 else min(n, self.left)
        data = self.real.read(n)
        self.left -= len(data)
        return data

    def close(self):
        self.real.close()
        super().close()


class EndlessRead(io.RawIOBase):
    """A file that never ends: its listing shows the real size, the transfer goes on and on."""

    def __init__(self, real):
        super().__init__()
        self.real = real
        self.name = real.name

    def readable(self):
        return True

    def read(self, n=-1):
        return b"x" * (65536 if n is None or n < 0 else n)

    def close(self):
        self.real.close()
        super().close()


class AbortingDTP:
    """Ends a transfer of a failing file with 426 once its half has gone out."""

    def handle_close(self):
        f = self.file_obj
        if isinstance(f, BrokenRead) and f.fail and not self._closed:
            self._resp = ("426 Connection closed; transfer aborted.", logging.getLogger("pyftpdlib").warning)
            self.close()
            return
        super().handle_close()


def make_fs(opts):
    class TestFS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            ftp_path = self.fs2ftp(filename)
            if ftp_path == opts.short:
                return BrokenRead(f, fail=False)
            if ftp_path == opts.abort:
                return BrokenRead(f, fail=True)
            if ftp_path == opts.endless:
                return EndlessRead(f)
            return f

        def _extra(self, basedir, lines):
            if opts.hostile and self.fs2ftp(basedir) == "/":
                for line in lines:
                    yield (line + "\r\n").encode("utf8")

        def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
            yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
            yield from self._extra(basedir, HOSTILE_MLSD)

        def format_list(self, basedir, listing, ignore_err=True):
            yield from super().format_list(basedir, listing, ignore_err)
            yield from self._extra(basedir, HOSTILE_LIST)

    return TestFS


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password-env", default="FOLIOARK_FTP_PASSWORD")
    p.add_argument("--port-file", required=True)
    p.add_argument("--log")
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    p.add_argument("--no-mlsd", action="store_true")
    p.add_argument("--short")
    p.add_argument("--abort")
    p.add_argument("--endless")
    p.add_argument("--slow", type=int, default=0)
    p.add_argument("--hostile", action="store_true")
    opts = p.parse_args()

    logging.basicConfig(filename=opts.log, level=logging.INFO if opts.log else logging.WARNING)
    password = os.environ.get(opts.password_env, "")
    if not password:
        sys.exit("no password in $" + opts.password_env)

    authorizer = DummyAuthorizer()
    authorizer.add_user(opts.user, password, opts.root, perm="elr")

    if opts.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class EarlyTlsDTP(TLS_DTPHandler):
            # curl starts TLS on a data connection before it sends the command; pyftpdlib would
            # drop a data connection that is read from before that command.
            def readable(self):
                return True if self._ssl_accepting else super().readable()

        base, dtp = TLS_FTPHandler, EarlyTlsDTP
    else:
        base, dtp = FTPHandler, DTPHandler
    bases = (AbortingDTP, ThrottledDTPHandler, dtp) if opts.slow else (AbortingDTP, dtp)
    dtp = type("TestDTP", bases, {"read_limit": opts.slow, "write_limit": opts.slow} if opts.slow else {})

    attrs = {"authorizer": authorizer, "abstracted_fs": make_fs(opts), "dtp_handler": dtp,
             "banner": "folioark test server", "use_gmt_times": True}
    if opts.tls:
        from OpenSSL import SSL
        # Clients resume the control connection's TLS session on the data connection, which needs
        # a session id context on the server side.
        ctx = SSL.Context(SSL.TLS_SERVER_METHOD)
        ctx.use_certificate_chain_file(opts.tls[0])
        ctx.use_privatekey_file(opts.tls[1])
        ctx.set_session_id(b"folioark-test")
        attrs.update(certfile=opts.tls[0], keyfile=opts.tls[1], ssl_context=ctx, tls_control_required=True,
                     tls_data_required=True)
    if opts.no_mlsd or opts.endless:
        cmds = dict(base.proto_cmds)
        if opts.no_mlsd:
            cmds.pop("MLSD", None)
        if opts.endless:
            cmds.pop("SIZE", None)
        attrs["proto_cmds"] = cmds
    handler = type("TestHandler", (base,), attrs)

    from pyftpdlib.servers import FTPServer
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    tmp = opts.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.replace(tmp, opts.port_file)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
