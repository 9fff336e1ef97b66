#!/bin/bash
# Runs nginx in the foreground as a WebDAV peer of the tests with Basic sign-in (user ptuser, password
# pt-Pass-123, test-only) under /dav/ on 127.0.0.1:HTTP_PORT (http) and HTTPS_PORT (https, CERT and KEY).
# Its configuration, files, logs and pid lie in RUN. The caller stops exactly this process; the script execs nginx.
# usage: start-nginx-dav.sh HTTP_PORT HTTPS_PORT RUN CERT KEY
set -e
HP=${1:?http port}; SP=${2:?https port}; RUN=${3:?run folder}; CERT=${4:?cert}; KEY=${5:?key}
ROOT=$RUN/root
mkdir -p "$RUN/logs" "$RUN/tmp" "$ROOT/dav"
USER_LINE=""
if [ "$(id -u)" -eq 0 ]; then USER_LINE="user www-data;"; chown -R www-data: "$ROOT" "$RUN/tmp"; fi
printf '%s:%s\n' ptuser "$(openssl passwd -apr1 pt-Pass-123)" > "$RUN/htpasswd"
chmod 644 "$RUN/htpasswd"
cat > "$RUN/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;
$USER_LINE
worker_processes 1;
daemon off;
pid $RUN/nginx.pid;
error_log $RUN/logs/error.log warn;
events { worker_connections 64; }
http {
  access_log $RUN/logs/access.log;
  client_body_temp_path $RUN/tmp/body; proxy_temp_path $RUN/tmp/proxy;
  fastcgi_temp_path $RUN/tmp/fcgi; uwsgi_temp_path $RUN/tmp/uwsgi; scgi_temp_path $RUN/tmp/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$HP;
    listen 127.0.0.1:$SP ssl;
    server_name localhost;
    ssl_certificate $CERT; ssl_certificate_key $KEY;
    ssl_protocols TLSv1.2 TLSv1.3;
    root $ROOT;
    location /dav/ {
      auth_basic "dav"; auth_basic_user_file $RUN/htpasswd;
      dav_methods PUT DELETE MKCOL COPY MOVE;
      dav_ext_methods PROPFIND OPTIONS;
      dav_access user:rw group:rw all:r;
      client_max_body_size 200m;
    }
  }
}
CONF
exec /usr/sbin/nginx -p "$RUN" -c "$RUN/nginx.conf"
