-- Demo new-book orders between offices (two libraries ordering from 다온서가, one order to 새길도서연합, each
-- stored under the delivering office's code) and client schools of the reading portal. The one portal
-- password here is plain demo text: the first "D    L   S Work" on that school rewrites it sealed with
-- the settings file's key.

INSERT INTO BookOrder (orderno, isbn, title, author, pub, pubdate, price, orderamount, orderofficecode,
  nappumofficecode, status, regdate) VALUES
 ('HD24-0603-101500120', '9788936434267', '아몬드', '손원평', '창비', '20170331', 12000, 2, 'hangang', 'daon', '주문', '2024-06-03 10:15:00'),
 ('HD24-0603-101500120', '9788932917245', '어린 왕자', '생텍쥐페리', '열린책들', '20150110', 9800, 1, 'hangang', 'daon', '주문', '2024-06-03 10:15:00'),
 ('HD24-0603-101500120', '9791162540640', '구름빵', '백희나', '한솔수북', '201107', 11000, 3, 'hangang', 'daon', '주문', '2024-06-03 10:15:00'),
 ('HD24-0610-143012005', '9788937460449', '데미안', '헤르만 헤세', '민음사', '20000901', 8000, 5, 'saebit', 'daon', '주문', '2024-06-10 14:30:12'),
 ('HD24-0612-091000777', '9788954682152', '작별하지 않는다', '한강', '문학동네', '20210909', 16800, 2, 'saebit', 'saegil', '주문', '2024-06-12 09:10:00');

INSERT INTO DLSMng (dls_id, dls_pass, school, tel, fax, damdangja, damdang_tel, kyuljae_damdangja, yonggikansu,
  tirabel, regnumprint, gauraegubun, use_program, jiyuek, zipcode, juso, bigo, officecode) VALUES
 ('hanbit_es', 'demo-pw', '한빛초등학교', '02-111-2222', '02-111-2223', '김사서', '010-1234-5678', '이행정', '24', '3단',
  'y', '초등학교', 'D  L  S', '서울', '03154', '서울특별시 종로구 세종대로 100', '도서 라벨 24칸', 'haneul'),
 ('garam_ms', '', '가람중학교', '031-333-4444', '', '박사서', '010-2222-3333', '최행정', '21', '2단',
  'n', '중  학  교', 'D  L  S', '경기', '13494', '경기도 성남시 분당구 판교로 10', '', 'haneul'),
 ('narae_hs', '', '나래고등학교', '062-555-6666', '', '정사서', '010-4444-5555', '정사서', '24', '3단',
  'y', '고등학교', 'D  L  S', '전남', '58217', '전라남도 나주시 빛가람로 5', '', 'haneul');
