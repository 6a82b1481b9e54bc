-- Order desk: order lines, stock book, suppliers, new-book orders between offices, school clients.
-- Text widths are generous so that strict mode never rejects ordinary input; the windows cut where
-- they must. Date-time columns stay NULL until their step happens. Every table and text parameter
-- names its collation: the searches and the triggers compare texts under utf8mb4_general_ci whatever
-- the server's default for utf8mb4 is.

CREATE TABLE IF NOT EXISTS OrderDetailMng_2 (
  idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  odkey VARCHAR(40) NOT NULL DEFAULT '',
  odlistname VARCHAR(200) NOT NULL DEFAULT '',
  odregdate DATETIME NULL,
  odisbn VARCHAR(60) NOT NULL DEFAULT '',
  odjumuncom VARCHAR(200) NOT NULL DEFAULT '',
  odbaljucom VARCHAR(200) NOT NULL DEFAULT '',
  odbaljucom2 VARCHAR(200) NOT NULL DEFAULT '',
  odbaljucom3 VARCHAR(200) NOT NULL DEFAULT '',
  odsuseonum VARCHAR(200) NOT NULL DEFAULT '',
  odtitle VARCHAR(1000) NOT NULL DEFAULT '',
  odauthor VARCHAR(500) NOT NULL DEFAULT '',
  odpub VARCHAR(300) NOT NULL DEFAULT '',
  odpubdate VARCHAR(60) NOT NULL DEFAULT '',
  odprice DECIMAL(15,2) NOT NULL DEFAULT 0,
  odprice_unit VARCHAR(30) NOT NULL DEFAULT '',
  odprice_won INT NOT NULL DEFAULT 0,
  odamount INT NOT NULL DEFAULT 0,
  odorderjong VARCHAR(60) NOT NULL DEFAULT '',
  odstocknum VARCHAR(200) NOT NULL DEFAULT '',
  odgrade VARCHAR(200) NOT NULL DEFAULT '',
  odcategory VARCHAR(200) NOT NULL DEFAULT '',
  odcover VARCHAR(100) NOT NULL DEFAULT '',
  odmaeip_rate INT NOT NULL DEFAULT 0,
  odmaeip_price INT NOT NULL DEFAULT 0,
  odbaljuamount INT NOT NULL DEFAULT 0,
  odemergency VARCHAR(100) NOT NULL DEFAULT '',
  odbalju DATETIME NULL,
  odbalju2 DATETIME NULL,
  odbalju3 DATETIME NULL,
  odbaljunum VARCHAR(40) NOT NULL DEFAULT '',
  -- Whether the purchase order of attempt 1, 2, 3 stands ('y'): the purchase order sets it, its cancel
  -- clears it, and nothing else changes it (a supplier chosen or corrected writes a time, not an order).
  odbaljuplaced VARCHAR(1) NOT NULL DEFAULT '',
  odbaljuplaced2 VARCHAR(1) NOT NULL DEFAULT '',
  odbaljuplaced3 VARCHAR(1) NOT NULL DEFAULT '',
  odipgo DATETIME NULL,
  odipgoamount INT NOT NULL DEFAULT 0,
  -- Copies the receipt took from the office's stock row, so that its cancel gives back exactly
  -- those; NULL while the line is not received (or was received before this column existed).
  odipgostock INT NULL,
  odchulgo DATETIME NULL,
  odchulgoamount INT NOT NULL DEFAULT 0,
  odid VARCHAR(100) NOT NULL DEFAULT '',
  odofficecode VARCHAR(50) NOT NULL DEFAULT '',
  odpayment VARCHAR(60) NOT NULL DEFAULT '',
  odpaymentdate DATETIME NULL,
  -- The payment a line carried when it was placed on a new purchase order (of attempt 1): the earlier
  -- order's number, amount and date, kept to be seen; the line's own payment is then the new order's.
  odprevbaljunum VARCHAR(40) NOT NULL DEFAULT '',
  odprevpayment VARCHAR(60) NOT NULL DEFAULT '',
  odprevpaymentdate DATETIME NULL,
  oddc VARCHAR(200) NOT NULL DEFAULT '',
  odslip_no VARCHAR(200) NOT NULL DEFAULT '',
  odcause1 VARCHAR(30) NOT NULL DEFAULT '',
  odcause2 VARCHAR(30) NOT NULL DEFAULT '',
  odcause3 VARCHAR(30) NOT NULL DEFAULT '',
  odcausememo1 VARCHAR(2000) NOT NULL DEFAULT '',
  odcausememo2 VARCHAR(2000) NOT NULL DEFAULT '',
  odcausememo3 VARCHAR(2000) NOT NULL DEFAULT '',
  KEY idx_od_key (odkey),
  KEY idx_od_listname (odlistname, odofficecode),
  KEY idx_od_isbn (odisbn),
  KEY idx_od_office_regdate (odofficecode, odregdate),
  KEY idx_od_office_list (odofficecode, odkey, odlistname, odregdate, odipgo, odchulgo),
  KEY idx_od_office_balju (odofficecode, odbalju),
  KEY idx_od_office_ipgo (odofficecode, odipgo),
  KEY idx_od_office_chulgo (odofficecode, odchulgo, odbaljucom, odbaljucom2, odbaljucom3),
  KEY idx_od_office_payment (odofficecode, odpaymentdate),
  KEY idx_od_office_baljucom (odofficecode, odbaljucom),
  KEY idx_od_office_received (odofficecode, idx, odamount, odipgoamount),
  KEY idx_od_office_placedvalue (odofficecode, odbaljunum, odbaljuplaced, odprice, odamount)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Databases made before the receipt kept what it took from stock.
ALTER TABLE OrderDetailMng_2 ADD COLUMN IF NOT EXISTS odipgostock INT NULL AFTER odipgoamount;

-- Databases made before a line kept whether its purchase orders stand: the columns, filled once from
-- what the lines held. Attempt 1 stands where its time is the time its number was made from ("bj" +
-- yymmddhhnnss, then milliseconds; a supplier chosen since, or a cancel, left another time or none);
-- attempts 2 and 3, which carry no number, where they hold a supplier and a purchase time.
DELIMITER $$
CREATE OR REPLACE PROCEDURE OrderLinesPlacedAdd()
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE()
                 AND table_name = 'OrderDetailMng_2' AND column_name = 'odbaljuplaced') THEN
    ALTER TABLE OrderDetailMng_2
      ADD COLUMN IF NOT EXISTS odbaljuplaced VARCHAR(1) NOT NULL DEFAULT '' AFTER odbaljunum,
      ADD COLUMN IF NOT EXISTS odbaljuplaced2 VARCHAR(1) NOT NULL DEFAULT '' AFTER odbaljuplaced,
      ADD COLUMN IF NOT EXISTS odbaljuplaced3 VARCHAR(1) NOT NULL DEFAULT '' AFTER odbaljuplaced2,
      ADD COLUMN IF NOT EXISTS odprevbaljunum VARCHAR(40) NOT NULL DEFAULT '' AFTER odpaymentdate,
      ADD COLUMN IF NOT EXISTS odprevpayment VARCHAR(60) NOT NULL DEFAULT '' AFTER odprevbaljunum,
      ADD COLUMN IF NOT EXISTS odprevpaymentdate DATETIME NULL AFTER odprevpayment;
    UPDATE OrderDetailMng_2
       SET odbaljuplaced = IF(odbaljunum LIKE 'bj%' AND odbalju IS NOT NULL
                              AND SUBSTRING(odbaljunum, 3, 12) = DATE_FORMAT(odbalju, '%y%m%d%H%i%s'), 'y', ''),
           odbaljuplaced2 = IF(odbalju2 IS NOT NULL AND odbaljucom2 <> '', 'y', ''),
           odbaljuplaced3 = IF(odbalju3 IS NOT NULL AND odbaljucom3 <> '', 'y', '');
  END IF;
  -- The payments window's view shows the columns the lines have now (a view keeps those it was made with).
  IF EXISTS (SELECT 1 FROM information_schema.views WHERE table_schema = DATABASE()
             AND table_name = 'OrderDetailMng') THEN
    CREATE OR REPLACE VIEW OrderDetailMng AS SELECT * FROM OrderDetailMng_2;
  END IF;
END$$
DELIMITER ;
CALL OrderLinesPlacedAdd();
DROP PROCEDURE OrderLinesPlacedAdd;

-- The payments window names the order lines OrderDetailMng; nothing fills a table of that name,
-- so it is a view onto the real lines (simple enough to be updatable).
CREATE VIEW IF NOT EXISTS OrderDetailMng AS SELECT * FROM OrderDetailMng_2;

-- The indexes the searches of the order lines read through, for databases made before them (a
-- million lines take seconds): the lists of an office with what they are grouped and counted by;
-- the office with the time of each step, so that an open step (NULL) or a date range is read within
-- the office (the open releases with their suppliers, which the purchase search picks from); the
-- supplier names the purchase window groups by; the copies beside the row key, for the lines not
-- fully received in key order; and the value of each purchase order's lines that stand on it.
ALTER TABLE OrderDetailMng_2
  ADD INDEX IF NOT EXISTS idx_od_office_list (odofficecode, odkey, odlistname, odregdate, odipgo, odchulgo),
  ADD INDEX IF NOT EXISTS idx_od_office_balju (odofficecode, odbalju),
  ADD INDEX IF NOT EXISTS idx_od_office_ipgo (odofficecode, odipgo),
  ADD INDEX IF NOT EXISTS idx_od_office_chulgo (odofficecode, odchulgo, odbaljucom, odbaljucom2, odbaljucom3),
  ADD INDEX IF NOT EXISTS idx_od_office_payment (odofficecode, odpaymentdate),
  ADD INDEX IF NOT EXISTS idx_od_office_baljucom (odofficecode, odbaljucom),
  ADD INDEX IF NOT EXISTS idx_od_office_received (odofficecode, idx, odamount, odipgoamount),
  ADD INDEX IF NOT EXISTS idx_od_office_placedvalue (odofficecode, odbaljunum, odbaljuplaced, odprice, odamount),
  DROP INDEX IF EXISTS idx_od_office_ordervalue,
  DROP INDEX IF EXISTS idx_od_office_key,
  DROP INDEX IF EXISTS idx_od_office_baljunum;

-- Contains-searches of titles, list names and customers ("%text%") read no index. These tables hold
-- the pairs of adjacent characters (bigrams; pairs with a blank left out) of those texts, kept by the
-- triggers below in the same transaction as the lines: a search takes the lines that hold every pair
-- of the typed text and keeps its own LIKE, so it returns exactly the rows it would without them.
-- Pairs compare as the lines' texts do (utf8mb4_general_ci). Titles are kept per line; list names
-- (col 1) and customers (col 2) per order list (odkey), where the pairs of every text a list's lines
-- ever had stay: a stale pair only costs a candidate that the LIKE then drops.
CREATE TABLE IF NOT EXISTS OrderTitleGram (
  gram VARCHAR(2) NOT NULL,
  idx INT NOT NULL,
  PRIMARY KEY (gram, idx)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS OrderListGram (
  col TINYINT NOT NULL,
  gram VARCHAR(2) NOT NULL,
  odkey VARCHAR(40) NOT NULL,
  PRIMARY KEY (col, gram, odkey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Character positions 1 to 1000, which the pairs of a text are taken at.
CREATE TABLE IF NOT EXISTS OrderGramPos (
  n SMALLINT NOT NULL PRIMARY KEY
) ENGINE=InnoDB;
INSERT IGNORE INTO OrderGramPos (n)
WITH d AS (SELECT 0 d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL
           SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9)
SELECT 1 + a.d + 10 * b.d + 100 * c.d FROM d a, d b, d c;

-- Which of the bigram tables were filled from the lines stored before the triggers existed; 'rebuild'
-- while scripts/db.sh rebuild has emptied them and not yet filled both.
CREATE TABLE IF NOT EXISTS OrderGramFill (
  what VARCHAR(20) NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

DELIMITER $$
CREATE OR REPLACE PROCEDURE OrderTitleGramsAdd(p_idx INT, p_text VARCHAR(1000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  INSERT IGNORE INTO OrderTitleGram (gram, idx)
  SELECT SUBSTRING(p_text, n, 2), p_idx FROM OrderGramPos
  WHERE n < CHAR_LENGTH(p_text) AND ORD(SUBSTRING(p_text, n, 1)) <> 32 AND ORD(SUBSTRING(p_text, n + 1, 1)) <> 32$$

CREATE OR REPLACE PROCEDURE OrderTitleGramsRemove(p_idx INT, p_text VARCHAR(1000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  DELETE G FROM OrderGramPos P JOIN OrderTitleGram G ON G.gram = SUBSTRING(p_text, P.n, 2) AND G.idx = p_idx
  WHERE P.n < CHAR_LENGTH(p_text)$$

CREATE OR REPLACE PROCEDURE OrderListGramsAdd(p_col TINYINT, p_key VARCHAR(40) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci,
                                              p_text VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  INSERT IGNORE INTO OrderListGram (col, gram, odkey)
  SELECT p_col, SUBSTRING(p_text, n, 2), p_key FROM OrderGramPos
  WHERE n < CHAR_LENGTH(p_text) AND ORD(SUBSTRING(p_text, n, 1)) <> 32 AND ORD(SUBSTRING(p_text, n + 1, 1)) <> 32$$

CREATE OR REPLACE TRIGGER OrderDetailMng_2_grams_insert AFTER INSERT ON OrderDetailMng_2 FOR EACH ROW
BEGIN
  CALL OrderTitleGramsAdd(NEW.idx, NEW.odtitle);
  CALL OrderListGramsAdd(1, NEW.odkey, NEW.odlistname);
  CALL OrderListGramsAdd(2, NEW.odkey, NEW.odjumuncom);
END$$

CREATE OR REPLACE TRIGGER OrderDetailMng_2_grams_update AFTER UPDATE ON OrderDetailMng_2 FOR EACH ROW
BEGIN
  IF NEW.idx <> OLD.idx OR BINARY NEW.odtitle <> BINARY OLD.odtitle THEN
    CALL OrderTitleGramsRemove(OLD.idx, OLD.odtitle);
    CALL OrderTitleGramsAdd(NEW.idx, NEW.odtitle);
  END IF;
  IF BINARY NEW.odkey <> BINARY OLD.odkey OR BINARY NEW.odlistname <> BINARY OLD.odlistname THEN
    CALL OrderListGramsAdd(1, NEW.odkey, NEW.odlistname);
  END IF;
  IF BINARY NEW.odkey <> BINARY OLD.odkey OR BINARY NEW.odjumuncom <> BINARY OLD.odjumuncom THEN
    CALL OrderListGramsAdd(2, NEW.odkey, NEW.odjumuncom);
  END IF;
END$$

CREATE OR REPLACE TRIGGER OrderDetailMng_2_grams_delete AFTER DELETE ON OrderDetailMng_2 FOR EACH ROW
  CALL OrderTitleGramsRemove(OLD.idx, OLD.odtitle)$$
DELIMITER ;

-- Lines stored before the triggers: their pairs, once (a million lines take a few minutes, and the
-- lines cannot be changed meanwhile).
INSERT IGNORE INTO OrderTitleGram (gram, idx)
SELECT SUBSTRING(A.odtitle, P.n, 2), A.idx
FROM OrderDetailMng_2 A JOIN OrderGramPos P ON P.n < CHAR_LENGTH(A.odtitle)
WHERE NOT EXISTS (SELECT 1 FROM OrderGramFill WHERE what = 'titles')
  AND ORD(SUBSTRING(A.odtitle, P.n, 1)) <> 32 AND ORD(SUBSTRING(A.odtitle, P.n + 1, 1)) <> 32;
INSERT IGNORE INTO OrderGramFill (what) VALUES ('titles');

INSERT IGNORE INTO OrderListGram (col, gram, odkey)
SELECT T.col, SUBSTRING(T.txt, P.n, 2), T.odkey
FROM (SELECT DISTINCT 1 col, odkey, odlistname txt FROM OrderDetailMng_2
      UNION SELECT DISTINCT 2, odkey, odjumuncom FROM OrderDetailMng_2) T
JOIN OrderGramPos P ON P.n < CHAR_LENGTH(T.txt)
WHERE NOT EXISTS (SELECT 1 FROM OrderGramFill WHERE what = 'lists')
  AND ORD(SUBSTRING(T.txt, P.n, 1)) <> 32 AND ORD(SUBSTRING(T.txt, P.n + 1, 1)) <> 32;
INSERT IGNORE INTO OrderGramFill (what) VALUES ('lists');
DELETE FROM OrderGramFill WHERE what = 'rebuild';

CREATE TABLE IF NOT EXISTS VorevAro (
  idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  mngcode VARCHAR(200) NOT NULL DEFAULT '',
  grade VARCHAR(200) NOT NULL DEFAULT '',
  category VARCHAR(200) NOT NULL DEFAULT '',
  age VARCHAR(100) NOT NULL DEFAULT '',
  isbn VARCHAR(60) NOT NULL DEFAULT '',
  title VARCHAR(1000) NOT NULL DEFAULT '',
  author VARCHAR(500) NOT NULL DEFAULT '',
  publisher VARCHAR(300) NOT NULL DEFAULT '',
  pubdate VARCHAR(60) NOT NULL DEFAULT '',
  pricekrw DOUBLE NOT NULL DEFAULT 0,
  price DECIMAL(15,2) NOT NULL DEFAULT 0,
  stock INT NOT NULL DEFAULT 0,
  mngid VARCHAR(100) NOT NULL DEFAULT '',
  officecode VARCHAR(50) NOT NULL DEFAULT '',
  krwratio DOUBLE NOT NULL DEFAULT 0,
  memo1 VARCHAR(2000) NOT NULL DEFAULT '',
  cover VARCHAR(100) NOT NULL DEFAULT '',
  regdate DATETIME NULL,
  price_unit VARCHAR(30) NOT NULL DEFAULT '',
  maeip_rate DOUBLE NOT NULL DEFAULT 0,
  maeip_price DOUBLE NOT NULL DEFAULT 0,
  KEY idx_vorevaro_office_isbn (officecode, isbn),
  KEY idx_vorevaro_isbn (isbn),
  KEY idx_vorevaro_office_title (officecode, title(100))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS BALJUCOM (
  no INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  baljucom VARCHAR(200) NOT NULL DEFAULT '',
  checkcachebuy VARCHAR(10) NOT NULL DEFAULT '',
  tel VARCHAR(100) NOT NULL DEFAULT '',
  fax VARCHAR(100) NOT NULL DEFAULT '',
  operator VARCHAR(200) NOT NULL DEFAULT '',
  email VARCHAR(300) NOT NULL DEFAULT '',
  banknumber VARCHAR(300) NOT NULL DEFAULT '',
  comment VARCHAR(2000) NOT NULL DEFAULT '',
  discountpercent VARCHAR(60) NOT NULL DEFAULT '',
  officecode VARCHAR(50) NOT NULL DEFAULT '',
  KEY idx_baljucom_officecode (officecode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS BookOrder (
  idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  orderno VARCHAR(40) NOT NULL DEFAULT '',
  isbn VARCHAR(60) NOT NULL DEFAULT '',
  title VARCHAR(1000) NOT NULL DEFAULT '',
  author VARCHAR(500) NOT NULL DEFAULT '',
  pub VARCHAR(300) NOT NULL DEFAULT '',
  pubdate VARCHAR(60) NOT NULL DEFAULT '',
  price INT NOT NULL DEFAULT 0,
  orderamount INT NOT NULL DEFAULT 0,
  orderofficecode VARCHAR(50) NOT NULL DEFAULT '',
  nappumofficecode VARCHAR(50) NOT NULL DEFAULT '',
  status VARCHAR(30) NOT NULL DEFAULT '',
  regdate DATETIME NULL,
  KEY idx_bookorder_orderno (orderno),
  KEY idx_bookorder_orderoffice (orderofficecode, regdate),
  KEY idx_bookorder_nappumoffice (nappumofficecode, regdate),
  KEY idx_bookorder_isbn (isbn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Every order-list key, purchase-order number and new-book order number as it is made: the
-- numbers come from the clock to the millisecond, and a number another station (or an earlier action)
-- took is moved on to the next free millisecond. The three formats never share a number.
CREATE TABLE IF NOT EXISTS IssuedNumber (
  number VARCHAR(40) NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS DLSMng (
  idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  dls_id VARCHAR(200) NOT NULL DEFAULT '',
  dls_pass VARCHAR(1000) NOT NULL DEFAULT '',
  school VARCHAR(300) NOT NULL DEFAULT '',
  tel VARCHAR(100) NOT NULL DEFAULT '',
  fax VARCHAR(100) NOT NULL DEFAULT '',
  damdangja VARCHAR(200) NOT NULL DEFAULT '',
  damdang_tel VARCHAR(100) NOT NULL DEFAULT '',
  kyuljae_damdangja VARCHAR(200) NOT NULL DEFAULT '',
  yonggikansu VARCHAR(60) NOT NULL DEFAULT '',
  tirabel VARCHAR(100) NOT NULL DEFAULT '',
  regnumprint VARCHAR(10) NOT NULL DEFAULT 'n',
  gauraegubun VARCHAR(60) NOT NULL DEFAULT '',
  use_program VARCHAR(60) NOT NULL DEFAULT '',
  jiyuek VARCHAR(30) NOT NULL DEFAULT '',
  zipcode VARCHAR(30) NOT NULL DEFAULT '',
  juso VARCHAR(1000) NOT NULL DEFAULT '',
  bigo VARCHAR(2000) NOT NULL DEFAULT '',
  officecode VARCHAR(50) NOT NULL DEFAULT '',
  KEY idx_dlsmng_officecode (officecode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The one key of the installation that seals the schools' portal passwords (DLSMng.dls_pass): its
-- fingerprint (a digest the key cannot be read back from), and the station and settings file that made
-- it, so that a station without that key is told where to copy it from. The key itself stays in each
-- station's settings file.
CREATE TABLE IF NOT EXISTS SealingKey (
  name VARCHAR(40) NOT NULL PRIMARY KEY,
  fingerprint VARCHAR(64) NOT NULL,
  station VARCHAR(300) NOT NULL DEFAULT '',
  settings_file VARCHAR(1000) NOT NULL DEFAULT '',
  made DATETIME NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
