-- MARC records: the stored records in tagged text form (MARCTEXT), the parked grids and named lists
-- (MARCTEMP), and the records in ISO 2709 form with their search rows (MARCFILE, MARCSCH).
-- Text widths are generous so that strict mode never rejects ordinary input; the writers cut where
-- they must. Dates are texts here: "yyyymmdd" or "YYYYMMDDHHMMSS" depending on the writer.

-- One row per stored record. NO is numbered "largest plus one" by every writer through the one key
-- allocator; the key keeps two stations from ever storing the same number.
CREATE TABLE IF NOT EXISTS MARCTEXT (
  NO BIGINT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NOT NULL DEFAULT '',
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
  KEY idx_marctext_company (COMPANY, REGDATE),
  KEY idx_marctext_regdate (REGDATE),
  KEY idx_marctext_ititle (ITITLE(100))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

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
  KEY idx_marctemp_user (USERID, LISTNUM, NO),
  KEY idx_marctemp_list (USERID, OFFICECODE, LISTNUM)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Records in ISO 2709 form (UTF-8 bytes), numbered "largest plus one".
CREATE TABLE IF NOT EXISTS MARCFILE (
  no BIGINT NOT NULL PRIMARY KEY,
  isbn VARCHAR(100) NOT NULL DEFAULT '',
  gubun VARCHAR(20) NOT NULL DEFAULT '',
  regdate VARCHAR(20) NOT NULL DEFAULT '',
  marcfile MEDIUMBLOB NULL,
  KEY idx_marcfile_isbn (isbn),
  KEY idx_marcfile_gubun (gubun),
  KEY idx_marcfile_regdate (regdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The search row of a MARCFILE row, same number.
CREATE TABLE IF NOT EXISTS MARCSCH (
  NO BIGINT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NOT NULL DEFAULT '',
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
  KEY idx_marcsch_ititle (ITITLE(100)),
  KEY idx_marcsch_regdate (REGDATE),
  KEY idx_marcsch_editdate (EDITDATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
