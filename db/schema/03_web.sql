-- Web bibliographic data: the new-book catalogue and its category paths, the search words an earlier
-- search did not find, and the held records that already have a table of contents.

CREATE TABLE IF NOT EXISTS BookMng (
  idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  category1 VARCHAR(200) NULL,
  category2 VARCHAR(200) NULL,
  category3 VARCHAR(200) NULL,
  isbn VARCHAR(60) NOT NULL DEFAULT '',
  title VARCHAR(1000) NOT NULL DEFAULT '',
  subtitle VARCHAR(1000) NOT NULL DEFAULT '',
  originaltitle VARCHAR(1000) NOT NULL DEFAULT '',
  author VARCHAR(1000) NOT NULL DEFAULT '',
  pub VARCHAR(500) NOT NULL DEFAULT '',
  pubdate VARCHAR(60) NOT NULL DEFAULT '',
  price INT NOT NULL DEFAULT 0,
  amount INT NOT NULL DEFAULT 0,
  page VARCHAR(60) NOT NULL DEFAULT '',
  bookintro LONGTEXT NULL,
  bookindex LONGTEXT NULL,
  bookauthorintro LONGTEXT NULL,
  id VARCHAR(60) NOT NULL DEFAULT '',
  officecode VARCHAR(60) NOT NULL DEFAULT '',
  regdate DATETIME NULL,
  status VARCHAR(60) NOT NULL DEFAULT '',
  KEY ix_bookmng_isbn (isbn),
  KEY ix_bookmng_office (officecode),
  KEY ix_bookmng_category (category1, category2, category3),
  KEY ix_bookmng_pubdate (pubdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS BookMng_category (
  category1 VARCHAR(200) NOT NULL DEFAULT '',
  category2 VARCHAR(200) NOT NULL DEFAULT '',
  category3 VARCHAR(200) NOT NULL DEFAULT '',
  KEY ix_bookmng_category_path (category1, category2, category3)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Registered from outside; the search windows load the words (marking them "y") and purge the marked.
CREATE TABLE IF NOT EXISTS NOT_SEARCHTALVERN (
  no INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  KEYWORD VARBINARY(2000) NOT NULL DEFAULT '',
  chk VARCHAR(10) NOT NULL DEFAULT '',
  idate DATETIME NULL,
  KEY ix_not_searchtalvern_chk (chk),
  KEY ix_not_searchtalvern_idate (idate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Held records (INFO_BOOK.IBNO) that have a table of contents; written from outside.
CREATE TABLE IF NOT EXISTS info_inx (
  IBNO INT NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
