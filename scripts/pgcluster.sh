# Functions for a throwaway PostgreSQL cluster that listens only on a Unix socket in a
# temporary folder. Sourced by scripts/test:
#   pgcluster_start   sets PGCLUSTER_DIR and PGCLUSTER_CONNINFO ("host=<folder> port=... user=hewu")
#   pgcluster_stop    stops the server and removes the folder (safe to call twice)
# initdb refuses to run as root: then the server runs as the unprivileged user "nobody".

pgcluster_bindir() {
    local d
    if d=$(command -v initdb 2>/dev/null) && [ -x "$(dirname "$d")/pg_ctl" ]; then
        dirname "$d"
        return
    fi
    # Debian keeps the server programs out of PATH, one folder per major version.
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -n "$d" ] && [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then
        echo "$d"
        return
    fi
    echo "pgcluster: initdb/pg_ctl not found (scripts/setup-deps installs postgresql)" >&2
    return 1
}

pgcluster_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

pgcluster_start() {
    local bindir port=5432
    bindir=$(pgcluster_bindir) || return 1
    # Under /tmp, whatever TMPDIR says: the socket path must stay short and reachable by the
    # server's user.
    PGCLUSTER_DIR=$(mktemp -d /tmp/hewu-pg.XXXXXX)
    PGCLUSTER_BINDIR=$bindir
    chmod 755 "$PGCLUSTER_DIR"
    mkdir "$PGCLUSTER_DIR/data"
    [ "$(id -u)" -eq 0 ] && chown nobody "$PGCLUSTER_DIR" "$PGCLUSTER_DIR/data"
    if ! pgcluster_as_owner "$bindir/initdb" -D "$PGCLUSTER_DIR/data" -U hewu --auth=trust -E UTF8 \
            --locale=C.UTF-8 >"$PGCLUSTER_DIR/initdb.log" 2>&1; then
        echo "pgcluster: initdb failed:" >&2
        cat "$PGCLUSTER_DIR/initdb.log" >&2
        return 1
    fi
    # No network port; durability does not matter for a cluster thrown away at the end.
    if ! pgcluster_as_owner "$bindir/pg_ctl" -D "$PGCLUSTER_DIR/data" -l "$PGCLUSTER_DIR/server.log" -w -t 60 \
            -o "-c listen_addresses='' -k $PGCLUSTER_DIR -p $port -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
            start >/dev/null; then
        echo "pgcluster: the server did not start:" >&2
        cat "$PGCLUSTER_DIR/server.log" >&2
        return 1
    fi
    PGCLUSTER_CONNINFO="host=$PGCLUSTER_DIR port=$port user=hewu"
}

pgcluster_stop() {
    [ -n "${PGCLUSTER_DIR:-}" ] || return 0
    if [ -f "$PGCLUSTER_DIR/data/postmaster.pid" ]; then
        pgcluster_as_owner "$PGCLUSTER_BINDIR/pg_ctl" -D "$PGCLUSTER_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$PGCLUSTER_DIR"
    PGCLUSTER_DIR=""
}
