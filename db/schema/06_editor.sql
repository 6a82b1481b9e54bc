-- Reference table of the editors' look-up panel: a DDC number, an LC class and a subject heading that
-- belong together. Loaded from outside the system; only read. DDC and LC are searched by their beginning.

CREATE TABLE IF NOT EXISTS CONVERT_DDC_LC (
  NO INT NOT NULL,
  DDC VARCHAR(100) NOT NULL DEFAULT '',
  LC VARCHAR(100) NOT NULL DEFAULT '',
  SUBJECT VARCHAR(1000) NOT NULL DEFAULT '',
  PRIMARY KEY (NO),
  KEY idx_CONVERT_DDC_LC_DDC (DDC),
  KEY idx_CONVERT_DDC_LC_LC (LC)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
