-- MARC records: the stored records in tagged text form (MARCTEXT), the parked grids and named lists
-- (MARCTEMP), and the records in ISO 2709 form with their search rows (MARCFILE, MARCSCH).
-- Text widths are generous so that strict mode never rejects ordinary input; the writers cut where
-- they must. Dates are texts here: "yyyymmdd" or "YYYYMMDDHHMMSS" depending on the writer.

-- One row per stored record. NO is numbered "largest plus one" by every writer through the one key
-- allocator; the key keeps two stations from ever storing the same number.
CREATE TABLE IF NOT EXISTS MARCTEXT (
  NO BIGINT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NOT NULL DEFAULT '',
  -- The key of ISBN (MarcIsbnKey below), kept by the triggers: what every look-up of a record by its ISBN
  -- compares, so that a record keyed as its 020 was written ("9788936433871 03810", "0460010212 (pbk.)",
  -- "979-11-6254-064-0") is found under any form of its book. NULL until the fill below has made it.
  ISBNKEY VARCHAR(100) NULL,
  ISBN_ETC VARCHAR(1000) NULL,
  TITLE VARCHAR(2000) NOT NULL DEFAULT '',
  ITITLE VARCHAR(2000) NOT NULL DEFAULT '',
  AUTHOR VARCHAR(1000) NOT NULL DEFAULT '',
  PUBLISHER VARCHAR(1000) NOT NULL DEFAULT '',
  PUBYEAR VARCHAR(100) NOT NULL DEFAULT '',
  REGDATE VARCHAR(20) NULL,
  EDITDATE VARCHAR(20) NULL,
  GUBUN VARCHAR(20) NOT NULL DEFAULT '',
  -- The record in tagged text form, UTF-8 bytes.
  MARCFILE MEDIUMBLOB NULL,
  -- The owning office; NULL where the writer sets none.
  COMPANY VARCHAR(50) NULL,
  KEY idx_marctext_isbn (ISBN, COMPANY),
  KEY idx_marctext_isbnkey (ISBNKEY, COMPANY),
  KEY idx_marctext_company (COMPANY, REGDATE),
  KEY idx_marctext_regdate (REGDATE),
  KEY idx_marctext_ititle (ITITLE(100))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
ALTER TABLE MARCTEXT ADD COLUMN IF NOT EXISTS ISBNKEY VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci NULL AFTER ISBN;
ALTER TABLE MARCTEXT ADD INDEX IF NOT EXISTS idx_marctext_isbnkey (ISBNKEY, COMPANY);

-- The key of an ISBN as written, by the program's one rule (IsbnKey, src/common/Isbn.cpp), which a test
-- holds this function to: the digits and a final X (after nine digits), hyphens and blanks (no-break and
-- full-width ones too) dropped, full-width digits read as digits, a leading "ISBN" label (any letter case,
-- with a colon) and a qualifier after the number left out; digits running past a whole ISBN
-- ("9788936433871 03810") end at the first blank or hyphen that closes a valid ISBN-13 or ISBN-10. Empty
-- when the text begins with no number. Characters are taken as code points (utf32).
DELIMITER $$
-- Whether digits make a valid ISBN: ten whose check digit fits the nine before it, or thirteen whose
-- check digit fits the twelve (only digits reach it: a final X ends the number at ten characters).
CREATE OR REPLACE FUNCTION MarcIsbnDigitsValid(p_key VARCHAR(13) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  RETURNS BOOL DETERMINISTIC NO SQL
BEGIN
  DECLARE i INT DEFAULT 1;
  DECLARE s INT DEFAULT 0;
  DECLARE n INT DEFAULT char_length(p_key);
  WHILE i <= n DO
    SET s = s + (ord(substring(p_key, i, 1)) - 48) * IF(n = 10, 11 - i, IF(i % 2 = 1, 1, 3));
    SET i = i + 1;
  END WHILE;
  RETURN (n = 10 AND s % 11 = 0) OR (n = 13 AND s % 10 = 0);
END$$

CREATE OR REPLACE FUNCTION MarcIsbnKey(p_text VARCHAR(1000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  RETURNS VARCHAR(1000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci
  DETERMINISTIC NO SQL
BEGIN
  -- The text's characters as code points: one per unit of utf32.
  DECLARE u VARCHAR(1000) CHARACTER SET utf32 DEFAULT convert(coalesce(p_text, '') using utf32);
  DECLARE n INT DEFAULT char_length(u);
  DECLARE i INT DEFAULT 1;
  DECLARE c INT DEFAULT 0;
  DECLARE pass INT DEFAULT 0;
  DECLARE k VARCHAR(1000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci DEFAULT '';
  DECLARE closed10 BOOL DEFAULT FALSE;
  DECLARE closed13 BOOL DEFAULT FALSE;
  -- Most stored ISBNs are their own key: digits alone, at most thirteen.
  IF n <= 13 AND p_text NOT REGEXP '[^0-9]' THEN
    RETURN p_text;
  END IF;
  -- Separators (blanks and hyphens of any width) and controls before the number; after a label "ISBN"
  -- (and its colon) once more.
  WHILE pass < 2 DO
    SET c = ord(substring(u, i, 1));
    WHILE i <= n AND (c < 33 OR c IN (45, 160, 8199, 8208, 8209, 8210, 8211, 8212, 8213, 8239, 8722, 12288, 65293)) DO
      SET i = i + 1;
      SET c = ord(substring(u, i, 1));
    END WHILE;
    SET pass = pass + 1;
    IF pass = 1 AND i + 3 <= n AND c IN (73, 105) AND ord(substring(u, i + 1, 1)) IN (83, 115)
       AND ord(substring(u, i + 2, 1)) IN (66, 98) AND ord(substring(u, i + 3, 1)) IN (78, 110) THEN
      SET i = i + 4;
      IF i <= n AND ord(substring(u, i, 1)) IN (58, 65306) THEN
        SET i = i + 1;
      END IF;
    ELSE
      SET pass = 2;
    END IF;
  END WHILE;
  number: WHILE i <= n DO
    SET c = ord(substring(u, i, 1));
    -- Full-width digits and X are read as theirs, a small x as X.
    IF c BETWEEN 65296 AND 65305 THEN
      SET c = c - 65248;
    ELSEIF c IN (65336, 65368, 120) THEN
      SET c = 88;
    END IF;
    IF c BETWEEN 48 AND 57 THEN
      SET k = concat(k, c - 48);
    ELSEIF c = 88 AND char_length(k) = 9 THEN
      SET k = concat(k, 'X');
      LEAVE number;
    ELSEIF c IN (9, 32, 45, 160, 8199, 8208, 8209, 8210, 8211, 8212, 8213, 8239, 8722, 12288, 65293) THEN
      -- Where a separator closed the digits read so far, for a run too long to be one ISBN.
      IF char_length(k) = 10 THEN
        SET closed10 = TRUE;
      ELSEIF char_length(k) = 13 THEN
        SET closed13 = TRUE;
      END IF;
    ELSE
      LEAVE number;
    END IF;
    SET i = i + 1;
  END WHILE;
  IF char_length(k) <= 13 THEN
    RETURN k;
  ELSEIF closed10 AND MarcIsbnDigitsValid(left(k, 10)) THEN
    RETURN left(k, 10);
  ELSEIF closed13 AND MarcIsbnDigitsValid(left(k, 13)) THEN
    RETURN left(k, 13);
  END IF;
  RETURN k;
END$$
DELIMITER ;

-- Two kinds of rows: the import window's parked grid (USERID, LISTNUM NULL, the grid's columns) and the
-- work bench's named lists (USERID, OFFICECODE, LISTNUM 1 to 10, SNO, NUM, SRH_ISBN, LISTNAME).
CREATE TABLE IF NOT EXISTS MARCTEMP (
  NO BIGINT NULL,
  ISBN VARCHAR(255) NULL,
  GUBUN VARCHAR(255) NULL,
  TITLE TEXT NULL,
  AUTHOR TEXT NULL,
  PUBLISHER TEXT NULL,
  PUBYEAR VARCHAR(255) NULL,
  -- The record in tagged text form.
  MARCFILE MEDIUMTEXT NULL,
  FILELEN VARCHAR(255) NULL,
  DDC VARCHAR(255) NULL,
  KDC VARCHAR(255) NULL,
  LAN1 VARCHAR(255) NULL,
  LAN2 VARCHAR(255) NULL,
  PAGE VARCHAR(255) NULL,
  TOTTITLE TEXT NULL,
  REGDATE VARCHAR(20) NULL,
  USERID VARCHAR(100) NOT NULL DEFAULT '',
  SNO BIGINT NULL,
  NUM INT NULL,
  SRH_ISBN VARCHAR(255) NULL,
  OFFICECODE VARCHAR(50) NULL,
  LISTNAME VARCHAR(500) NULL,
  LISTNUM INT NULL,
  -- A named list's row: the state of stored record SNO its record was taken from (MD5 of the stored
  -- bytes), so that a store from the list asks when another station changed the record since.
  SNOVER VARCHAR(32) NULL,
  KEY idx_marctemp_user (USERID, LISTNUM, NO),
  KEY idx_marctemp_list (USERID, OFFICECODE, LISTNUM)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
ALTER TABLE MARCTEMP ADD COLUMN IF NOT EXISTS SNOVER VARCHAR(32) NULL AFTER LISTNUM;

-- Records in ISO 2709 form (UTF-8 bytes), numbered "largest plus one". ISBNKEY (in MARCSCH too) is the key of
-- isbn, kept by the triggers below as MARCTEXT's is: an earlier version stored the held row's ISBN as written
-- ("89-364-3387-1", "9788936433871 (v.1)"), and every look-up by ISBN compares the key, so such a record is
-- found under any form of its book.
CREATE TABLE IF NOT EXISTS MARCFILE (
  no BIGINT NOT NULL PRIMARY KEY,
  isbn VARCHAR(100) NOT NULL DEFAULT '',
  ISBNKEY VARCHAR(100) NULL,
  gubun VARCHAR(20) NOT NULL DEFAULT '',
  regdate VARCHAR(20) NOT NULL DEFAULT '',
  marcfile MEDIUMBLOB NULL,
  KEY idx_marcfile_isbn (isbn),
  KEY idx_marcfile_isbnkey (ISBNKEY),
  KEY idx_marcfile_gubun (gubun),
  KEY idx_marcfile_regdate (regdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
ALTER TABLE MARCFILE ADD COLUMN IF NOT EXISTS ISBNKEY VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci NULL AFTER isbn;
ALTER TABLE MARCFILE ADD INDEX IF NOT EXISTS idx_marcfile_isbnkey (ISBNKEY);

-- The search row of a MARCFILE row, same number.
CREATE TABLE IF NOT EXISTS MARCSCH (
  NO BIGINT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NOT NULL DEFAULT '',
  ISBNKEY VARCHAR(100) NULL,
  TITLE VARCHAR(2000) NOT NULL DEFAULT '',
  ITITLE VARCHAR(2000) NOT NULL DEFAULT '',
  AUTHOR VARCHAR(1000) NOT NULL DEFAULT '',
  PUBLISHER VARCHAR(1000) NOT NULL DEFAULT '',
  PUBYEAR VARCHAR(100) NOT NULL DEFAULT '',
  REGDATE VARCHAR(20) NOT NULL DEFAULT '',
  GUBUN VARCHAR(20) NOT NULL DEFAULT '',
  CHECKED VARCHAR(10) NULL,
  EDITDATE VARCHAR(20) NULL,
  KEY idx_marcsch_isbn (ISBN),
  KEY idx_marcsch_isbnkey (ISBNKEY),
  KEY idx_marcsch_ititle (ITITLE(100)),
  KEY idx_marcsch_regdate (REGDATE),
  KEY idx_marcsch_editdate (EDITDATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
ALTER TABLE MARCSCH ADD COLUMN IF NOT EXISTS ISBNKEY VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci NULL AFTER ISBN;
ALTER TABLE MARCSCH ADD INDEX IF NOT EXISTS idx_marcsch_isbnkey (ISBNKEY);

-- The work bench's detail search finds a word in the title, author or publisher ("%word%"), which reads
-- no index. MarcTextGram holds the pairs of adjacent characters of those texts (col 1 title, 2 author,
-- 3 publisher; pairs with a blank left out), by the order desk's rule (db/schema/02_stock.sql);
-- MarcTextFind is the narrow copy of what the search tests, where it keeps its own LIKE on the
-- candidates the pairs name, so it returns exactly the rows of a plain LIKE without reading the records.
-- MarcTextCount holds the number of records as one row per connection that wrote (conn 0: the records
-- counted at the fill), so that two stations' writes never wait for each other on it. The triggers
-- below keep all three in the same transaction as every write of MARCTEXT, LOAD DATA included.
CREATE TABLE IF NOT EXISTS MarcTextGram (
  col TINYINT NOT NULL,
  gram VARCHAR(2) NOT NULL,
  NO BIGINT NOT NULL,
  REGDATE VARCHAR(20) NULL,
  PRIMARY KEY (col, gram, NO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS MarcTextFind (
  NO BIGINT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NOT NULL DEFAULT '',
  TITLE VARCHAR(2000) NOT NULL DEFAULT '',
  AUTHOR VARCHAR(1000) NOT NULL DEFAULT '',
  PUBLISHER VARCHAR(1000) NOT NULL DEFAULT '',
  PUBYEAR VARCHAR(100) NOT NULL DEFAULT '',
  REGDATE VARCHAR(20) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS MarcTextCount (
  conn BIGINT UNSIGNED NOT NULL PRIMARY KEY,
  n BIGINT NOT NULL
) ENGINE=InnoDB;

-- Character positions 1 to 2000 (the widest text), which the pairs are taken at.
CREATE TABLE IF NOT EXISTS MarcGramPos (
  n SMALLINT NOT NULL PRIMARY KEY
) ENGINE=InnoDB;
INSERT IGNORE INTO MarcGramPos (n) SELECT seq FROM seq_1_to_2000;

-- Which of the tables above were filled from the records stored before the triggers existed; 'rebuild'
-- while scripts/db.sh rebuild has emptied them and not yet filled them all.
CREATE TABLE IF NOT EXISTS MarcGramFill (
  what VARCHAR(20) NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- A pair carries its record's work date, so that a word's matches are counted and taken newest first
-- within its pairs, without reading a row for each of them. Pairs made before they carried it are made
-- again by the fill below: marked unfilled first, so that the search reads the records meanwhile, then
-- emptied (filling an empty table is many times faster than dating every pair in place).
DELIMITER $$
BEGIN NOT ATOMIC
  IF NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS
                 WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'MarcTextGram' AND COLUMN_NAME = 'REGDATE') THEN
    DELETE FROM MarcGramFill WHERE what IN ('titles', 'authors', 'publishers');
    TRUNCATE TABLE MarcTextGram;
    ALTER TABLE MarcTextGram ADD COLUMN IF NOT EXISTS REGDATE VARCHAR(20) NULL;
  END IF;
END$$
DELIMITER ;

DELIMITER $$
CREATE OR REPLACE PROCEDURE MarcTextGramsAdd(p_col TINYINT, p_no BIGINT,
                                             p_text VARCHAR(2000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci,
                                             p_regdate VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  INSERT IGNORE INTO MarcTextGram (col, gram, NO, REGDATE)
  SELECT p_col, SUBSTRING(p_text, n, 2), p_no, p_regdate FROM MarcGramPos
  WHERE n < CHAR_LENGTH(p_text) AND ORD(SUBSTRING(p_text, n, 1)) <> 32 AND ORD(SUBSTRING(p_text, n + 1, 1)) <> 32$$

-- Exactly the pairs the addition stores: a look-up of a pair that is not there (one holding a blank)
-- locks the gap where it would stand, and another station's insert of an unrelated record would wait
-- for this transaction to end.
CREATE OR REPLACE PROCEDURE MarcTextGramsRemove(p_col TINYINT, p_no BIGINT,
                                                p_text VARCHAR(2000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  DELETE G FROM MarcGramPos P JOIN MarcTextGram G ON G.col = p_col AND G.gram = SUBSTRING(p_text, P.n, 2) AND G.NO = p_no
  WHERE P.n < CHAR_LENGTH(p_text) AND ORD(SUBSTRING(p_text, P.n, 1)) <> 32 AND ORD(SUBSTRING(p_text, P.n + 1, 1)) <> 32$$

-- The pairs of one column of every record, once: the step p_what of the fill below.
CREATE OR REPLACE PROCEDURE MarcTextGramsFill(p_col TINYINT, p_what VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
BEGIN
  IF NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what = p_what) THEN
    INSERT INTO MarcTextGram (col, gram, NO, REGDATE)
    SELECT p_col, SUBSTRING(T.txt, P.n, 2), T.NO, T.REGDATE
    FROM (SELECT NO, REGDATE, CASE p_col WHEN 1 THEN TITLE WHEN 2 THEN AUTHOR ELSE PUBLISHER END txt FROM MARCTEXT) T
    JOIN MarcGramPos P ON P.n < CHAR_LENGTH(T.txt)
    WHERE ORD(SUBSTRING(T.txt, P.n, 1)) <> 32 AND ORD(SUBSTRING(T.txt, P.n + 1, 1)) <> 32
    -- Pairs a writer made meanwhile (the earlier triggers made them undated) get their date.
    ON DUPLICATE KEY UPDATE REGDATE = VALUE(REGDATE);
    INSERT IGNORE INTO MarcGramFill (what) VALUES (p_what);
  END IF;
END$$

-- The search row of a record, made or written over (a record restored without its triggers has none).
CREATE OR REPLACE PROCEDURE MarcTextFindPut(p_no BIGINT, p_isbn VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci,
                                            p_title VARCHAR(2000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci,
                                            p_author VARCHAR(1000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci,
                                            p_publisher VARCHAR(1000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci,
                                            p_pubyear VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci,
                                            p_regdate VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci)
  INSERT INTO MarcTextFind (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE)
  VALUES (p_no, p_isbn, p_title, p_author, p_publisher, p_pubyear, p_regdate)
  ON DUPLICATE KEY UPDATE ISBN = p_isbn, TITLE = p_title, AUTHOR = p_author, PUBLISHER = p_publisher,
                          PUBYEAR = p_pubyear, REGDATE = p_regdate$$

CREATE OR REPLACE PROCEDURE MarcTextCounted(p_by INT)
  INSERT INTO MarcTextCount (conn, n) VALUES (CONNECTION_ID(), p_by) ON DUPLICATE KEY UPDATE n = n + p_by$$

CREATE OR REPLACE TRIGGER MARCTEXT_grams_insert AFTER INSERT ON MARCTEXT FOR EACH ROW
BEGIN
  CALL MarcTextFindPut(NEW.NO, NEW.ISBN, NEW.TITLE, NEW.AUTHOR, NEW.PUBLISHER, NEW.PUBYEAR, NEW.REGDATE);
  CALL MarcTextGramsAdd(1, NEW.NO, NEW.TITLE, NEW.REGDATE);
  CALL MarcTextGramsAdd(2, NEW.NO, NEW.AUTHOR, NEW.REGDATE);
  CALL MarcTextGramsAdd(3, NEW.NO, NEW.PUBLISHER, NEW.REGDATE);
  CALL MarcTextCounted(1);
END$$

CREATE OR REPLACE TRIGGER MARCTEXT_grams_update AFTER UPDATE ON MARCTEXT FOR EACH ROW
BEGIN
  -- A new key or work date goes to every pair of the record.
  DECLARE moved BOOL DEFAULT NEW.NO <> OLD.NO OR NOT (BINARY NEW.REGDATE <=> BINARY OLD.REGDATE);
  IF NEW.NO <> OLD.NO THEN
    DELETE FROM MarcTextFind WHERE NO = OLD.NO;
  END IF;
  IF NEW.NO <> OLD.NO OR BINARY NEW.ISBN <> BINARY OLD.ISBN OR BINARY NEW.TITLE <> BINARY OLD.TITLE OR
     BINARY NEW.AUTHOR <> BINARY OLD.AUTHOR OR BINARY NEW.PUBLISHER <> BINARY OLD.PUBLISHER OR
     BINARY NEW.PUBYEAR <> BINARY OLD.PUBYEAR OR NOT (BINARY NEW.REGDATE <=> BINARY OLD.REGDATE) THEN
    CALL MarcTextFindPut(NEW.NO, NEW.ISBN, NEW.TITLE, NEW.AUTHOR, NEW.PUBLISHER, NEW.PUBYEAR, NEW.REGDATE);
  END IF;
  IF moved OR BINARY NEW.TITLE <> BINARY OLD.TITLE THEN
    CALL MarcTextGramsRemove(1, OLD.NO, OLD.TITLE);
    CALL MarcTextGramsAdd(1, NEW.NO, NEW.TITLE, NEW.REGDATE);
  END IF;
  IF moved OR BINARY NEW.AUTHOR <> BINARY OLD.AUTHOR THEN
    CALL MarcTextGramsRemove(2, OLD.NO, OLD.AUTHOR);
    CALL MarcTextGramsAdd(2, NEW.NO, NEW.AUTHOR, NEW.REGDATE);
  END IF;
  IF moved OR BINARY NEW.PUBLISHER <> BINARY OLD.PUBLISHER THEN
    CALL MarcTextGramsRemove(3, OLD.NO, OLD.PUBLISHER);
    CALL MarcTextGramsAdd(3, NEW.NO, NEW.PUBLISHER, NEW.REGDATE);
  END IF;
END$$

CREATE OR REPLACE TRIGGER MARCTEXT_grams_delete AFTER DELETE ON MARCTEXT FOR EACH ROW
BEGIN
  DELETE FROM MarcTextFind WHERE NO = OLD.NO;
  CALL MarcTextGramsRemove(1, OLD.NO, OLD.TITLE);
  CALL MarcTextGramsRemove(2, OLD.NO, OLD.AUTHOR);
  CALL MarcTextGramsRemove(3, OLD.NO, OLD.PUBLISHER);
  CALL MarcTextCounted(-1);
END$$
DELIMITER ;

-- The key of ISBN follows it at every write, whoever writes (LOAD DATA and other programs too): a key
-- written apart from its ISBN is made again from it. The ISO record table and its search rows keep theirs so.
DELIMITER $$
CREATE OR REPLACE TRIGGER MARCTEXT_isbnkey_insert BEFORE INSERT ON MARCTEXT FOR EACH ROW
  SET NEW.ISBNKEY = MarcIsbnKey(NEW.ISBN)$$
CREATE OR REPLACE TRIGGER MARCTEXT_isbnkey_update BEFORE UPDATE ON MARCTEXT FOR EACH ROW
  SET NEW.ISBNKEY = MarcIsbnKey(NEW.ISBN)$$
CREATE OR REPLACE TRIGGER MARCFILE_isbnkey_insert BEFORE INSERT ON MARCFILE FOR EACH ROW
  SET NEW.ISBNKEY = MarcIsbnKey(NEW.isbn)$$
CREATE OR REPLACE TRIGGER MARCFILE_isbnkey_update BEFORE UPDATE ON MARCFILE FOR EACH ROW
  SET NEW.ISBNKEY = MarcIsbnKey(NEW.isbn)$$
CREATE OR REPLACE TRIGGER MARCSCH_isbnkey_insert BEFORE INSERT ON MARCSCH FOR EACH ROW
  SET NEW.ISBNKEY = MarcIsbnKey(NEW.ISBN)$$
CREATE OR REPLACE TRIGGER MARCSCH_isbnkey_update BEFORE UPDATE ON MARCSCH FOR EACH ROW
  SET NEW.ISBNKEY = MarcIsbnKey(NEW.ISBN)$$

-- The keys of the rows stored before the columns (or restored without the triggers), once: the records'
-- marked 'isbnkeys', the ISO table's and its search rows' 'isokeys' (scripts/db.sh rebuild takes the marks
-- away, and the next load of this file makes them again).
DROP PROCEDURE IF EXISTS MarcTextIsbnKeysFill$$
CREATE OR REPLACE PROCEDURE MarcIsbnKeysFill()
BEGIN
  IF NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what = 'isbnkeys') THEN
    UPDATE MARCTEXT SET ISBNKEY = MarcIsbnKey(ISBN);
    INSERT IGNORE INTO MarcGramFill (what) VALUES ('isbnkeys');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what = 'isokeys') THEN
    UPDATE MARCFILE SET ISBNKEY = MarcIsbnKey(isbn);
    UPDATE MARCSCH SET ISBNKEY = MarcIsbnKey(ISBN);
    INSERT IGNORE INTO MarcGramFill (what) VALUES ('isokeys');
  END IF;
END$$
DELIMITER ;

CALL MarcIsbnKeysFill();

-- Records stored before the triggers: their search rows, pairs and number, once, each step marked as
-- done (a million records take minutes, and the records cannot be changed meanwhile). A fill stopped
-- half-way runs again from its last unmarked step.
INSERT IGNORE INTO MarcTextFind (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE)
SELECT NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE FROM MARCTEXT
WHERE NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what = 'rows');
INSERT IGNORE INTO MarcGramFill (what) VALUES ('rows');

CALL MarcTextGramsFill(1, 'titles');
CALL MarcTextGramsFill(2, 'authors');
CALL MarcTextGramsFill(3, 'publishers');

-- The count replaces whatever the connections counted: one transaction with its mark.
START TRANSACTION;
DELETE FROM MarcTextCount WHERE NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what = 'count');
INSERT INTO MarcTextCount (conn, n)
SELECT 0, (SELECT COUNT(*) FROM MARCTEXT) FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what = 'count');
INSERT IGNORE INTO MarcGramFill (what) VALUES ('count');
COMMIT;
DELETE FROM MarcGramFill WHERE what = 'rebuild';
