-- Classification schedules of the classification browser: class number (CODE, its first characters
-- naming the main class, division and section) and caption. Loaded from outside the system, only read.

CREATE TABLE IF NOT EXISTS KDC_TABLE (
  CODE VARCHAR(40) NOT NULL DEFAULT '',
  CONTENTS VARCHAR(1000) NOT NULL DEFAULT '',
  KEY idx_KDC_TABLE_CODE (CODE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS DDC_TABLE (
  CODE VARCHAR(40) NOT NULL DEFAULT '',
  CONTENTS VARCHAR(1000) NOT NULL DEFAULT '',
  KEY idx_DDC_TABLE_CODE (CODE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
