-- Demo joint-work projects: one of the maker's office (admin sees it, and every office's) with its book
-- list and work rows copied from the demo records, one of the office "saebit" (user2 sees only that
-- one). Each project's work rows are copies of its own office's records, which its clerks may store. db/demo/07_project_list.xlsx is a book list to register a new project from on page
-- "공동작업등록".

INSERT INTO projectMng (no, projectCode, ProjectName, regManager, regdate, completeYn, nappumYn, companycode) VALUES
 (1, 'jt_20240612093000', '하늘초등학교 2024 신간 목록', 'admin', '2024-06-12 09:30:00', '', '', 'haneul'),
 (2, 'jt_20240614141500', '새빛도서관 문학 보충 목록', 'user2', '2024-06-14 14:15:00', '', '', 'saebit');

INSERT INTO project_excel (no, projectcode, isbn, title, author, publisher, pubyear, price, unit) VALUES
 (1, 'jt_20240612093000', '9788932917245', '어린 왕자', '생텍쥐페리', '열린책들', '2015', '9800', '원'),
 (2, 'jt_20240612093000', '8936434128', '소년이 온다', '한강', '창비', '2014', '13000', '원'),
 (3, 'jt_20240612093000', '0060935464', 'To kill a mockingbird', 'Harper Lee', 'Perennial Classics', '2002', '15.5', 'USD'),
 (4, 'jt_20240612093000', '9791190000005', '봄날의 책방', '김하늘', '하늘출판', '2024', '16800', '원'),
 (1, 'jt_20240614141500', '9788936434120', '엄마를 부탁해', '신경숙', '창비', '2008', '10000', '원'),
 (2, 'jt_20240614141500', '9780262033848', 'Introduction to algorithms', 'Thomas H. Cormen', 'MIT Press', '2009', '80', 'USD');

-- The work rows: the project's own copies of the stored records; the fourth book has none yet, so
-- "마크 다시 검색" leaves it as it is until a record with its ISBN is stored.
INSERT INTO project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid,
  firstregdate, modifyid, modifydate, sno)
SELECT 1, 'jt_20240612093000', ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, CONVERT(MARCFILE USING utf8mb4), 'admin',
  '2024-06-12 09:30:00', 'admin', '2024-06-12 09:30:00', NO FROM MARCTEXT WHERE NO = 1;
INSERT INTO project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid,
  firstregdate, modifyid, modifydate, sno)
SELECT 2, 'jt_20240612093000', ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, CONVERT(MARCFILE USING utf8mb4), 'admin',
  '2024-06-12 09:30:00', 'admin', '2024-06-13 16:05:00', NO FROM MARCTEXT WHERE NO = 901;
INSERT INTO project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid,
  firstregdate, modifyid, modifydate, sno)
SELECT 3, 'jt_20240612093000', ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, CONVERT(MARCFILE USING utf8mb4), 'admin',
  '2024-06-12 09:30:00', 'admin', '2024-06-12 09:30:00', NO FROM MARCTEXT WHERE NO = 3;
INSERT INTO project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid,
  firstregdate, modifyid, modifydate, sno) VALUES
 (4, 'jt_20240612093000', '9791190000005', '', '', '', '', '', 'admin', '2024-06-12 09:30:00', 'admin',
  '2024-06-12 09:30:00', 0);
INSERT INTO project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid,
  firstregdate, modifyid, modifydate, sno)
SELECT 1, 'jt_20240614141500', ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, CONVERT(MARCFILE USING utf8mb4), 'user2',
  '2024-06-14 14:15:00', 'user2', '2024-06-14 14:15:00', NO FROM MARCTEXT WHERE NO = 2;
INSERT INTO project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid,
  firstregdate, modifyid, modifydate, sno)
SELECT 2, 'jt_20240614141500', ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, CONVERT(MARCFILE USING utf8mb4), 'user2',
  '2024-06-14 14:15:00', 'user2', '2024-06-14 14:15:00', NO FROM MARCTEXT WHERE NO = 903;
