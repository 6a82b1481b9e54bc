-- The second MARC database: records that another cataloguing system keeps, which the download form
-- "마크다운로드_rk" searches, downloads and deletes (it writes nothing else). Its statements keep to plain
-- SQL, so that a site can point that form at a server of another make (see [database2] of the settings).
-- The server it was made for keeps no empty texts (an empty text is NULL there), so the text columns
-- take NULL.

-- One row a record: the record in ISO 2709 form (UTF-8 bytes) with the columns the searches filter on.
CREATE TABLE IF NOT EXISTS MARCFILE (
  NO BIGINT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NULL,
  GUBUN VARCHAR(20) NULL,
  REGDATE VARCHAR(20) NULL,
  ITITLE VARCHAR(2000) NULL,
  AUTHOR VARCHAR(1000) NULL,
  PUBLISHER VARCHAR(1000) NULL,
  PUBYEAR VARCHAR(100) NULL,
  MARCFILE MEDIUMBLOB NULL,
  KEY idx_m2file_isbn (ISBN),
  KEY idx_m2file_regdate (REGDATE),
  KEY idx_m2file_gubun (GUBUN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The search row of a MARCFILE row, same number.
CREATE TABLE IF NOT EXISTS MARCSCH (
  NO BIGINT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NULL,
  TITLE VARCHAR(2000) NULL,
  ITITLE VARCHAR(2000) NULL,
  AUTHOR VARCHAR(1000) NULL,
  PUBLISHER VARCHAR(1000) NULL,
  PUBYEAR VARCHAR(100) NULL,
  REGDATE VARCHAR(20) NULL,
  GUBUN VARCHAR(20) NULL,
  KEY idx_m2sch_isbn (ISBN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
