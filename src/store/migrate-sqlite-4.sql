-- From version 3: each sale names its till, a return names its original sale, cashiers may be
-- allowed returns, and each day's close is kept. Run in one transaction.
ALTER TABLE 销售记录 ADD COLUMN 收银台 TEXT COLLATE NOCASE CHECK (收银台 <> '' AND length(收银台) <= 50);
ALTER TABLE 销售记录 ADD COLUMN 原单 INTEGER REFERENCES 销售记录 (ID) ON UPDATE CASCADE ON DELETE SET NULL CHECK (原单 BETWEEN -2147483648 AND 2147483647);
CREATE INDEX 销售记录_原单 ON 销售记录 (原单);
ALTER TABLE 配置文件 ADD COLUMN 收银员退货 TEXT COLLATE NOCASE CHECK (收银员退货 <> '' AND length(收银员退货) <= 50);
CREATE TABLE 日结记录 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 日期 TEXT NOT NULL CHECK (日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'), 收银台 TEXT COLLATE NOCASE CHECK (收银台 <> '' AND length(收银台) <= 50), 收银员 TEXT COLLATE NOCASE CHECK (收银员 <> '' AND length(收银员) <= 50), 备用金 TEXT NOT NULL CHECK (备用金 <> '' AND length(备用金) <= 50), 应有现金 TEXT NOT NULL CHECK (应有现金 <> '' AND length(应有现金) <= 50), 实点现金 TEXT NOT NULL CHECK (实点现金 <> '' AND length(实点现金) <= 50), 差额 TEXT NOT NULL CHECK (差额 <> '' AND length(差额) <= 50), 结账人 TEXT NOT NULL CHECK (结账人 <> '' AND length(结账人) <= 50), 结账时间 TEXT NOT NULL CHECK (结账时间 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')) STRICT;
CREATE UNIQUE INDEX 日结记录_一次 ON 日结记录 (日期, lower(coalesce(收银台, '')), lower(coalesce(收银员, '')));
PRAGMA user_version = 4;
