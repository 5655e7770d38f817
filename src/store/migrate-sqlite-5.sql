-- From version 4: passwords become salted slow hashes (longer texts), changes are journalled and
-- wrong passwords counted. Run in one transaction.
CREATE TABLE 用户登录_新 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 用户名 TEXT COLLATE NOCASE CHECK (用户名 <> '' AND length(用户名) <= 50), 权限 TEXT COLLATE NOCASE CHECK (权限 <> '' AND length(权限) <= 50), 密码 TEXT COLLATE NOCASE CHECK (密码 <> '' AND length(密码) <= 200)) STRICT;
INSERT INTO 用户登录_新 (ID, 用户名, 权限, 密码) SELECT ID, 用户名, 权限, 密码 FROM 用户登录;
DROP TABLE 用户登录;
ALTER TABLE 用户登录_新 RENAME TO 用户登录;
CREATE TABLE 操作日志 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 时间 TEXT NOT NULL CHECK (时间 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'), 收银台 TEXT, 用户 TEXT, 类别 TEXT NOT NULL, 内容 TEXT NOT NULL, 之前 TEXT, 之后 TEXT, 前哈希 TEXT NOT NULL, 哈希 TEXT NOT NULL) STRICT;
CREATE INDEX 操作日志_时间 ON 操作日志 (时间);
CREATE TABLE 登录锁定 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 用户名 TEXT NOT NULL UNIQUE, 连续失败 INTEGER NOT NULL CHECK (连续失败 BETWEEN 0 AND 2147483647), 锁定至 TEXT) STRICT;
PRAGMA user_version = 5;
