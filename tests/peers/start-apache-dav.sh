#!/bin/bash
# Runs Apache httpd in the foreground as a WebDAV peer of the tests (mod_dav, Basic sign-in: user ptuser,
# password pt-Pass-123, test-only) under /dav/ on 127.0.0.1:HTTP_PORT (http) and HTTPS_PORT (https, CERT and
# KEY). Its own configuration; nothing of /etc/apache2 is used. Configuration, files, logs and pid lie in
# RUN. The caller stops exactly this process; the script execs apache2.
# usage: start-apache-dav.sh HTTP_PORT HTTPS_PORT RUN CERT KEY
set -e
HP=${1:?http port}; SP=${2:?https port}; RUN=${3:?run folder}; CERT=${4:?cert}; KEY=${5:?key}
ROOT=$RUN/root; M=/usr/lib/apache2/modules
mkdir -p "$RUN/logs" "$RUN/lock" "$ROOT/dav"
RUN_AS="User $(id -un)
Group $(id -gn)"
if [ "$(id -u)" -eq 0 ]; then RUN_AS="User www-data
Group www-data"; chown -R www-data: "$ROOT" "$RUN/lock"; fi
printf '%s:%s\n' ptuser "$(openssl passwd -apr1 pt-Pass-123)" > "$RUN/htpasswd"
chmod 644 "$RUN/htpasswd"
cat > "$RUN/httpd.conf" <<CONF
ServerRoot $RUN
ServerName localhost
PidFile $RUN/httpd.pid
Mutex file:$RUN/lock default
LoadModule mpm_event_module $M/mod_mpm_event.so
LoadModule authz_core_module $M/mod_authz_core.so
LoadModule authn_core_module $M/mod_authn_core.so
LoadModule authn_file_module $M/mod_authn_file.so
LoadModule authz_user_module $M/mod_authz_user.so
LoadModule auth_basic_module $M/mod_auth_basic.so
LoadModule mime_module $M/mod_mime.so
LoadModule dav_module $M/mod_dav.so
LoadModule dav_fs_module $M/mod_dav_fs.so
LoadModule ssl_module $M/mod_ssl.so
LoadModule socache_shmcb_module $M/mod_socache_shmcb.so
$RUN_AS
StartServers 1
ServerLimit 1
ThreadsPerChild 16
MaxRequestWorkers 16
MinSpareThreads 1
MaxSpareThreads 16
ErrorLog $RUN/logs/error.log
LogLevel warn
TypesConfig /etc/mime.types
Listen 127.0.0.1:$HP
Listen 127.0.0.1:$SP
SSLSessionCache shmcb:$RUN/logs/ssl_scache(512000)
SSLProtocol -all +TLSv1.2 +TLSv1.3
DavLockDB $RUN/lock/davlock
DocumentRoot $ROOT
<Directory />
  Require all denied
</Directory>
<Directory $ROOT/dav>
  Dav On
  AuthType Basic
  AuthName "dav"
  AuthUserFile $RUN/htpasswd
  Require valid-user
</Directory>
<VirtualHost 127.0.0.1:$SP>
  SSLEngine on
  SSLCertificateFile $CERT
  SSLCertificateKeyFile $KEY
</VirtualHost>
CONF
exec /usr/sbin/apache2 -DFOREGROUND -f "$RUN/httpd.conf"
