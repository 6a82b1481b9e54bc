-- What an office's code ties: every code that the tables carrying an office hold, with the number of
-- rows under it, one row per table and office column (the program declares the same tables and columns
-- in src/app/OfficeTables.cpp, and its tests hold the two alike). empty_ok: rows without an office are
-- stored there by design. scripts/db.sh upgrade names the rows whose code no office holds. The codes are
-- read under the pinned collation, so that the view also stands on tables a server made under another;
-- the names are utf8mb4 texts, so that it loads whatever character set the loading client uses.
CREATE OR REPLACE VIEW OfficeCodeUse AS
SELECT _utf8mb4'FOLIOARK_USER_PRG' COLLATE utf8mb4_general_ci tbl, _utf8mb4'OFFICECODE' COLLATE utf8mb4_general_ci col, 0 empty_ok,
       CONVERT(OFFICECODE USING utf8mb4) COLLATE utf8mb4_general_ci code, count(*) n
  FROM FOLIOARK_USER_PRG GROUP BY OFFICECODE
UNION ALL SELECT 'FOLIOARK_USER_HISTORY', 'OFFICECODE', 0, CONVERT(OFFICECODE USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM FOLIOARK_USER_HISTORY GROUP BY OFFICECODE
UNION ALL SELECT 'OrderDetailMng_2', 'odofficecode', 0, CONVERT(odofficecode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM OrderDetailMng_2 GROUP BY odofficecode
UNION ALL SELECT 'VorevAro', 'officecode', 0, CONVERT(officecode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM VorevAro GROUP BY officecode
UNION ALL SELECT 'BALJUCOM', 'officecode', 0, CONVERT(officecode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM BALJUCOM GROUP BY officecode
UNION ALL SELECT 'BookOrder', 'orderofficecode', 0, CONVERT(orderofficecode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM BookOrder GROUP BY orderofficecode
UNION ALL SELECT 'BookOrder', 'nappumofficecode', 0, CONVERT(nappumofficecode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM BookOrder GROUP BY nappumofficecode
UNION ALL SELECT 'DLSMng', 'officecode', 0, CONVERT(officecode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM DLSMng GROUP BY officecode
UNION ALL SELECT 'BookMng', 'officecode', 0, CONVERT(officecode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM BookMng GROUP BY officecode
UNION ALL SELECT 'MARCTEXT', 'COMPANY', 1, CONVERT(COMPANY USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM MARCTEXT GROUP BY COMPANY
UNION ALL SELECT 'MARCTEMP', 'OFFICECODE', 1, CONVERT(OFFICECODE USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM MARCTEMP GROUP BY OFFICECODE
UNION ALL SELECT 'projectMng', 'companycode', 0, CONVERT(companycode USING utf8mb4) COLLATE utf8mb4_general_ci, count(*) FROM projectMng GROUP BY companycode;
