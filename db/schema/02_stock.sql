-- Order desk: order lines, stock book, suppliers, new-book orders between offices, school clients.
-- Text widths are generous so that strict mode never rejects ordinary input; the windows cut where
-- they must. Date-time columns stay NULL until their step happens.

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
  oddc VARCHAR(200) NOT NULL DEFAULT '',
  odslip_no VARCHAR(200) NOT NULL DEFAULT '',
  odcause1 VARCHAR(30) NOT NULL DEFAULT '',
  odcause2 VARCHAR(30) NOT NULL DEFAULT '',
  odcause3 VARCHAR(30) NOT NULL DEFAULT '',
  odcausememo1 VARCHAR(2000) NOT NULL DEFAULT '',
  odcausememo2 VARCHAR(2000) NOT NULL DEFAULT '',
  odcausememo3 VARCHAR(2000) NOT NULL DEFAULT '',
  KEY idx_od_office_key (odofficecode, odkey),
  KEY idx_od_key (odkey),
  KEY idx_od_listname (odlistname, odofficecode),
  KEY idx_od_isbn (odisbn),
  KEY idx_od_office_baljunum (odofficecode, odbaljunum),
  KEY idx_od_office_regdate (odofficecode, odregdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Databases made before the receipt kept what it took from stock.
ALTER TABLE OrderDetailMng_2 ADD COLUMN IF NOT EXISTS odipgostock INT NULL AFTER odipgoamount;

-- The payments window names the order lines OrderDetailMng; nothing fills a table of that name,
-- so it is a view onto the real lines (simple enough to be updatable).
CREATE VIEW IF NOT EXISTS OrderDetailMng AS SELECT * FROM OrderDetailMng_2;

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
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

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
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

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
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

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
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
