-- Demo bibliographic rows. INFO_BOOK holds two of the books of 04_holdings_check.xlsx (one under its
-- ISBN-10), so the holdings check finds some and misses others; 04_bookimport_kormarc.xlsx is a KORMARC upload sheet.
INSERT INTO INFO_BOOK (IBNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, T_245_A_ITITL, T_245_D_AUTH, T_260_B_PUBL,
                       T_950_B_PRIC, T_260_C_ISSUED, T_260_A_PUBL, T_300_A_PAGE, T_300_C_SZ_HIGH, T_056_A_CALL, DATE_IN) VALUES
 (1, '1', '9788936434120', '아몬드', '아몬드', '손원평 지음', '창비', '12000', '2017', '서울', '264', '20', '813.7', '2024-03-04'),
 (2, '1', '8932917248', '어린 왕자', '어린왕자', '생텍쥐페리 지음', '열린책들', '9800', '2015', '파주', '144', '20', '863',
  '2024-03-04'),
 (3, '2', '9780451524935', 'Nineteen eighty-four', 'NINETEENEIGHTYFOUR', 'George Orwell', 'Signet Classic', '9.99',
  '1961', 'New York', '328', '18', '823.912', '2024-03-05');

INSERT INTO BOOKDATA (BNO, T_000_A_TYPE2, T_007_TYPE, T_020_A_ISBN, T_056_A_CALL, T_056_A_CALL_PC, T_090_A_LIBCODE,
                      T_090_B_AUTHOR_CODE, T_245_A_TITLE, T_245_D_AUTH, T_260_A_PUB_LOCATION, T_260_B_PUBLICATION,
                      T_260_C_PUBYEAR, T_300_A_PAGE, T_300_C_SZ_HIGH, T_700_A_AUTHNAME, T_950_0B_B_PRICE,
                      T_950_0B_B_PRICE_BK, Upload_filename, DATE_IN) VALUES
 (1, '1', 'ta', '9788936434120', '813.7', '6', '813.7', '손65ㅇ', '아몬드', '손원평 지음', '서울', '창비', '2017',
  '264', '20', '손원평', '12000', '\\', '04_bookimport_kormarc.xlsx', '2024-03-04'),
 (2, '1', 'ta', '9791162540640', '813.8', '6', '813.8', '백98ㄱ', '구름빵', '백희나 글·그림', '파주', '한솔수북', '2011',
  '40', '26', '백희나', '11000', '\\', '04_bookimport_kormarc.xlsx', '2024-03-04');
