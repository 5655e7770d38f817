-- From version 1: products get an optional barcode, unique when given. Run in one transaction.
ALTER TABLE 商品名称 ADD COLUMN 条码 TEXT COLLATE NOCASE CHECK (条码 <> '' AND length(条码) <= 50);
CREATE UNIQUE INDEX 商品名称_条码 ON 商品名称 (条码);
PRAGMA user_version = 2;
