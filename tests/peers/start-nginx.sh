#!/bin/bash
# Runs nginx in the foreground as a web peer of the tests: the files of ROOT over http on 127.0.0.1:PORT and
# 127.0.0.2:PORT (a second site), with /away answered by a redirect to /logon.html on 127.0.0.2. Its
# configuration, logs and pid lie in RUN, whose path may hold spaces. The caller stops exactly this process; the script execs nginx.
# usage: start-nginx.sh PORT ROOT RUN
set -e
PORT=${1:?port}; ROOT=${2:?root}; RUN=${3:?run folder}
mkdir -p "$RUN/logs" "$RUN/tmp"
USER_LINE=""
[ "$(id -u)" -eq 0 ] && USER_LINE="user root;"
cat > "$RUN/nginx.conf" <<CONF
$USER_LINE
worker_processes 1;
daemon off;
pid "$RUN/nginx.pid";
error_log "$RUN/logs/error.log" warn;
events { worker_connections 64; }
http {
  access_log "$RUN/logs/access.log";
  client_body_temp_path "$RUN/tmp/body"; proxy_temp_path "$RUN/tmp/proxy";
  fastcgi_temp_path "$RUN/tmp/fcgi"; uwsgi_temp_path "$RUN/tmp/uwsgi"; scgi_temp_path "$RUN/tmp/scgi";
  types { text/html html; }
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$PORT;
    listen 127.0.0.2:$PORT;
    server_name localhost;
    root "$ROOT";
    location = /away { return 302 http://127.0.0.2:$PORT/logon.html; }
  }
}
CONF
exec /usr/sbin/nginx -p "$RUN" -c "$RUN/nginx.conf"
