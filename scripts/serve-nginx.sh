#!/usr/bin/env bash
# Serves a folder with nginx on 127.0.0.1, in the foreground, writing nothing outside the given
# prefix folder. The demo and the benchmarks use it; stop it by ending the process.
# Usage: scripts/serve-nginx.sh <root> <port> <prefix> [rate limit, such as 700k]
set -euo pipefail
root=$(cd "$1" && pwd)
port=$2
prefix=$3
rate=${4:-}
mkdir -p "$prefix/tmp"
prefix=$(cd "$prefix" && pwd)
{
  echo "daemon off;"
  echo "master_process off;"
  # As root, nginx would otherwise serve as nobody, who may not read a private folder.
  [ "$(id -u)" -eq 0 ] && echo "user root;"
  echo "error_log $prefix/error.log;"
  echo "pid $prefix/nginx.pid;"
  echo "events { worker_connections 64; }"
  echo "http {"
  echo "  access_log off;"
  echo "  sendfile on;"
  for kind in client_body proxy fastcgi uwsgi scgi; do echo "  ${kind}_temp_path $prefix/tmp;"; done
  echo "  types { text/html html; application/zip zip; }"
  [ -n "$rate" ] && echo "  limit_rate $rate;"
  echo "  server { listen 127.0.0.1:$port; root $root; }"
  echo "}"
} > "$prefix/nginx.conf"
exec nginx -c "$prefix/nginx.conf" -p "$prefix"
