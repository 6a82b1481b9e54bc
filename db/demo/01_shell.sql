-- Demo offices, program users and program versions. The two offices of level 5 (다온서가, 새길도서연합)
-- are the delivering offices that new-book orders are sent to.
-- Passwords of this program's rows (TOOLNAME 'S') are plain here; the first login rewrites them as
-- salted hashes. Rows of the sibling programs ('M', 'D') keep their form.

INSERT INTO FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, ZIP, ADDRESS1, ADDRESS2, PHONE, GRADE, ADMIN_LEVEL, REGDATE,
  MONTHLY_PAY, MENU1, MENU2, MENU3, MENU4, MENU5, MENU6, MENU7, MENU8, MENU9, MEMO, STATE, CONTRACT_UNIT) VALUES
 (1, 'haneul', '하늘소프트', '04524', '서울특별시 중구 세종대로 1', '하늘빌딩 5층', '02-123-4567', 'A', '9', '20240102',
  '0', 'y', 'y', 'y', 'y', 'y', 'y', 'y', 'y', 'y', '본사', '무제한', 'YEAR'),
 (2, 'saebit', '새빛서점', '61452', '광주광역시 동구 금남로 12', '2층', '062-222-3333', 'G', '2', '20240315',
  '5', '', '', '', '', 'y', 'y', 'y', '', '', '도서 공급 협력 서점', '계약', 'MONTHLY'),
 (3, 'hangang', '한강도서관', '07207', '서울특별시 영등포구 여의대로 3', '', '02-777-8888', 'G', '3', '20240520',
  '10', 'y', 'y', 'y', '', '', '', 'y', '', '', '공공도서관', '테스트', 'MONTHLY'),
 (4, 'daon', '다온서가', '34126', '대전광역시 유성구 대학로 99', '', '042-333-4444', 'G', '5', '20240601',
  '5', 'y', 'y', 'y', '', '', '', '', '', '', '신간 납품처', '계약', 'MONTHLY'),
 (5, 'saegil', '새길도서연합', '41911', '대구광역시 중구 동성로 7', '', '053-555-6666', 'G', '5', '20240601',
  '5', 'y', 'y', 'y', '', '', '', '', '', '', '신간 납품처', '계약', 'MONTHLY');

INSERT INTO FOLIOARK_USER_PRG (NO, ID, PASSWORD, NAME, EMAIL, HANDPHONE, OFFICECODE, OFFICEDEPT, TOOLNAME,
  PRG_REGDATE, LASTLOGIN, REMARK) VALUES
 (1, 'admin', 'admin1234', '관리자', 'admin@haneul.example', '010-1111-2222', 'haneul', '하늘소프트', 'S', '20240102', NULL, '데모 관리자'),
 (2, 'admin', 'admin1234', '관리자', 'admin@haneul.example', '010-1111-2222', 'haneul', '하늘소프트', 'M', '20240102', NULL, ''),
 (3, 'admin', 'admin1234', '관리자', 'admin@haneul.example', '010-1111-2222', 'haneul', '하늘소프트', 'D', '20240102', NULL, ''),
 (4, 'user2', 'user1234', '김하나', 'hana@saebit.example', '010-3333-4444', 'saebit', '새빛서점', 'S', '20240315', NULL, '일반사용자'),
 (5, 'marc3', 'marc1234', '이도서', 'doseo@hangang.example', '010-5555-6666', 'hangang', '한강도서관', 'M', '20240520', NULL, ''),
 (6, 'dup3', 'dup1234', '박복본', 'bokbon@hangang.example', '010-7777-8888', 'hangang', '한강도서관', 'D', '20240520', NULL, '');

INSERT INTO VERSION (TARGET, version) VALUES
 ('vorevaro', '1001'),
 ('marc', '2.0.0.5'),
 ('dupchk', '1.2.0.3');
