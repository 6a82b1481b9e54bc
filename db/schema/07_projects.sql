-- Joint-work projects of the MARC work bench: the project (projectMng), the customer's book list as
-- it came in the workbook (project_excel) and the project's own copies of the records, one per work row
-- (project_tmpMarc). The project code ties the three together; nothing here is unique but the keys the
-- system numbers. Date-times are NULL until their step happens.

-- One row per registration. no is numbered "largest plus one" through the one key allocator.
CREATE TABLE IF NOT EXISTS projectMng (
  no BIGINT NOT NULL PRIMARY KEY,
  projectCode VARCHAR(200) NOT NULL DEFAULT '',
  ProjectName VARCHAR(1000) NOT NULL DEFAULT '',
  regManager VARCHAR(100) NOT NULL DEFAULT '',
  regdate DATETIME NULL,
  completeYn VARCHAR(10) NOT NULL DEFAULT '',
  nappumYn VARCHAR(10) NOT NULL DEFAULT '',
  companycode VARCHAR(50) NOT NULL DEFAULT '',
  KEY idx_projectmng_company (companycode, ProjectName(100)),
  KEY idx_projectmng_name (ProjectName(100)),
  KEY idx_projectmng_code (projectCode),
  KEY idx_projectmng_regdate (regdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- One row per data row of the customer's sheet, columns A to H; id keeps the sheet's order.
CREATE TABLE IF NOT EXISTS project_excel (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no INT NOT NULL DEFAULT 0,
  projectcode VARCHAR(200) NOT NULL DEFAULT '',
  isbn VARCHAR(255) NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '',
  author TEXT NOT NULL DEFAULT '',
  publisher TEXT NOT NULL DEFAULT '',
  pubyear VARCHAR(255) NOT NULL DEFAULT '',
  price VARCHAR(255) NOT NULL DEFAULT '',
  unit VARCHAR(255) NOT NULL DEFAULT '',
  KEY idx_project_excel_code (projectcode, no),
  KEY idx_project_excel_isbn (isbn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- One row per row of the project's work grid, in the grid's order (id). no is the row's number within
-- the project, sno the NO of the stored record it came from (0: none). marctext is the record in
-- tagged text form.
CREATE TABLE IF NOT EXISTS project_tmpMarc (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no INT NOT NULL DEFAULT 0,
  projectcode VARCHAR(200) NOT NULL DEFAULT '',
  isbn VARCHAR(255) NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '',
  author TEXT NOT NULL DEFAULT '',
  publisher TEXT NOT NULL DEFAULT '',
  pubyear VARCHAR(255) NOT NULL DEFAULT '',
  marctext MEDIUMTEXT NULL,
  firstregid VARCHAR(100) NOT NULL DEFAULT '',
  firstregdate DATETIME NULL,
  modifyid VARCHAR(100) NOT NULL DEFAULT '',
  modifydate DATETIME NULL,
  sno BIGINT NOT NULL DEFAULT 0,
  -- The state of stored record sno the row's copy was taken from (MD5 of the stored bytes), so that a
  -- write-back from the project asks when another station changed the record since.
  snover VARCHAR(32) NULL,
  KEY idx_project_tmpmarc_code (projectcode, no),
  KEY idx_project_tmpmarc_isbn (isbn),
  KEY idx_project_tmpmarc_sno (sno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
ALTER TABLE project_tmpMarc ADD COLUMN IF NOT EXISTS snover VARCHAR(32) NULL AFTER sno;
