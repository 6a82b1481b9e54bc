-- Demo order desk: suppliers (one paid in cash), stock books of two offices, one saved order list
-- per office. The order sheet tests/fixtures/stock/order_sheet.xlsx loads against these rows.

INSERT INTO BALJUCOM (baljucom, checkcachebuy, tel, fax, operator, email, banknumber, comment, discountpercent,
  officecode) VALUES
 ('인터파크', '', '1588-1555', '02-6004-7000', '최구매', 'order@interpark.example', '', '온라인 주문', '15', 'haneul'),
 ('교보문고', '', '1544-1900', '02-3973-5000', '정납품', 'b2b@kyobo.example', '', '', '12', 'haneul'),
 ('현매_서울서적', 'y', '02-735-1111', '', '한현금', '', '국민 123-45-678901', '현금 매입', '20', 'haneul'),
 ('빛고을도매', '', '062-555-1212', '062-555-1213', '오도매', 'sales@bitgoeul.example', '', '', '18', 'saebit');

INSERT INTO VorevAro (mngcode, grade, category, age, isbn, title, author, publisher, pubdate, pricekrw, price, stock,
  mngid, officecode, krwratio, memo1, cover, regdate, price_unit, maeip_rate, maeip_price) VALUES
 ('H-0001', '아동', '동화', '7~8', '9788932917245', '어린 왕자', '생텍쥐페리', '열린책들', '2015', 9800, 0, 4,
  'admin', 'haneul', 0, '', 'HC', '2024-06-03 10:00:00', '', 70, 6860),
 ('H-0002', '유아', '그림책', '5~7', '9791162540640', '구름빵', '백희나', '한솔수북', '201107', 11000, 0, 2,
  'admin', 'haneul', 0, '', 'HC', '2024-06-03 10:00:00', '', 75, 8250),
 ('H-0003', '청소년', '소설', '14~16', '9780747532699', 'Harry Potter and the Philosopher''s Stone', 'J. K. Rowling',
  'Bloomsbury', '1997', 15000, 12.50, 1, 'admin', 'haneul', 1200, 'ALA수상작', 'SC', '2024-06-03 10:00:00', 'USD',
  80, 12000),
 ('S-0101', '아동', '동화', '7~8', '9788932917245', '어린 왕자', '생텍쥐페리', '열린책들', '2015', 9800, 0, 7,
  'user2', 'saebit', 0, '', 'SC', '2024-06-10 09:30:00', '', 72, 7056),
 ('S-0102', '아동', '과학', '9~10', '9788936434120', '과학 탐험대', '김과학', '창비', '20200315', 13000, 0, 3,
  'user2', 'saebit', 0, '', 'SC', '2024-06-10 09:30:00', '', 70, 9100);

INSERT INTO OrderDetailMng_2 (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odsuseonum, odtitle,
  odauthor, odpub, odpubdate, odprice, odprice_unit, odprice_won, odamount, odorderjong, odstocknum, odgrade,
  odcategory, odcover, odmaeip_rate, odmaeip_price, odbaljuamount, odipgoamount, odchulgoamount, odid,
  odofficecode) VALUES
 ('od24-0612-101500123', '하늘초 6월 주문', '2024-06-12 10:15:00', '9788932917245', '하늘초등학교', '인터파크',
  'A-001', '어린 왕자', '생텍쥐페리', '열린책들', '2015', 0, '', 9800, 3, '1', '', '아동', '동화', 'HC', 70, 6860,
  0, 0, 0, 'admin', 'haneul'),
 ('od24-0612-101500123', '하늘초 6월 주문', '2024-06-12 10:15:00', '9780747532699', '하늘초등학교', '현매_서울서적',
  'A-002', 'Harry Potter and the Philosopher''s Stone', 'J. K. Rowling', 'Bloomsbury', '1997', 12.50, 'USD', 15000,
  1, '1', '', '청소년', '소설', 'SC', 80, 12000, 0, 0, 0, 'admin', 'haneul'),
 ('od24-0614-143000456', 'St. Mary''s School 여름', '2024-06-14 14:30:00', '9788936434120', 'St. Mary''s School',
  '빛고을도매', 'B-001', '과학 탐험대', '김과학', '창비', '20200315', 0, '', 13000, 2, '1', 'S-0102', '아동', '과학',
  'SC', 70, 9100, 0, 0, 0, 'user2', 'saebit');

-- Purchase orders in their rounds: a July list of "haneul" ordered in round 1 (one line out of stock
-- there, one line then bought in round 2 from a cash supplier), and a round-1 line of "saebit".
INSERT INTO OrderDetailMng_2 (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odbaljucom2, odsuseonum,
  odtitle, odauthor, odpub, odpubdate, odprice, odprice_unit, odprice_won, odamount, odorderjong, odgrade, odcategory,
  odcover, odmaeip_rate, odmaeip_price, odbalju, odbalju2, odbaljunum, odbaljuplaced, odbaljuplaced2, odcause1,
  odcausememo1, odbaljuamount, odipgoamount, odchulgoamount, odid, odofficecode) VALUES
 ('od24-0701-091500300', '하늘초 7월 주문', '2024-07-01 09:15:00', '9791162540640', '하늘초등학교', '인터파크', '',
  'C-001', '구름빵', '백희나', '한솔수북', '201107', 0, '', 11000, 2, '1', '유아', '그림책', 'HC', 75, 8250,
  '2024-07-02 10:30:00', NULL, 'bj240702103000120', 'y', '', '', '', 0, 0, 0, 'admin', 'haneul'),
 ('od24-0701-091500300', '하늘초 7월 주문', '2024-07-01 09:15:00', '9788936434120', '하늘초등학교', '교보문고', '',
  'C-002', '과학 탐험대', '김과학', '창비', '20200315', 0, '', 13000, 1, '1', '아동', '과학', 'SC', 70, 9100,
  '2024-07-02 10:30:00', NULL, 'bj240702103000120', 'y', '', '품절', '출판사 재고 없음, 8월 재입고 예정', 0, 0, 0, 'admin',
  'haneul'),
 ('od24-0701-091500300', '하늘초 7월 주문', '2024-07-01 09:15:00', '9788932917245', '하늘초등학교', '교보문고',
  '현매_서울서적', 'C-003', '어린 왕자', '생텍쥐페리', '열린책들', '2015', 0, '', 9800, 3, '1', '아동', '동화', 'HC',
  70, 6860, '2024-07-02 10:30:00', '2024-07-05 14:00:00', 'bj240702103000120', 'y', 'y', '절판', '구판 절판, 현매로 구입',
  0, 0, 0, 'admin', 'haneul'),
 ('od24-0703-160000410', '새빛 여름 도서', '2024-07-03 16:00:00', '9788932917245', '새빛중학교', '빛고을도매', '',
  'S-201', '어린 왕자', '생텍쥐페리', '열린책들', '2015', 0, '', 9800, 5, '1', '아동', '동화', 'SC', 72, 7056,
  '2024-07-04 09:00:00', NULL, 'bj240704090000005', 'y', '', '', '', 0, 0, 0, 'user2', 'saebit');

-- Receipt and inspection: a September list of "haneul" bought in round 1, with lines ready for
-- receipt (in stock, not in stock, one urgent), one stock book received, one book the office does
-- not stock received and released at once, and a line of three copies of which one has come.
INSERT INTO OrderDetailMng_2 (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odsuseonum, odtitle,
  odauthor, odpub, odpubdate, odprice, odprice_unit, odprice_won, odamount, odorderjong, odgrade, odcategory, odcover,
  odmaeip_rate, odmaeip_price, odemergency, odbalju, odbaljunum, odbaljuplaced, odipgo, odipgoamount, odipgostock, odchulgo,
  odchulgoamount, odbaljuamount, odid, odofficecode) VALUES
 ('od24-0902-094500700', '하늘초 9월 주문', '2024-09-02 09:45:00', '9788932917245', '하늘초등학교', '인터파크',
  'D-001', '어린 왕자', '생텍쥐페리', '열린책들', '2015', 0, '', 9800, 1, '1', '아동', '동화', 'HC', 70, 6860, '',
  '2024-09-03 10:00:00', 'bj240903100000100', 'y', NULL, 0, NULL, NULL, 0, 0, 'admin', 'haneul'),
 ('od24-0902-094500700', '하늘초 9월 주문', '2024-09-02 09:45:00', '9788936434120', '하늘초등학교', '교보문고',
  'D-002', '과학 탐험대', '김과학', '창비', '20200315', 0, '', 13000, 1, '1', '아동', '과학', 'SC', 70, 9100, '긴급',
  '2024-09-03 10:00:00', 'bj240903100000100', 'y', NULL, 0, NULL, NULL, 0, 0, 'admin', 'haneul'),
 ('od24-0902-094500700', '하늘초 9월 주문', '2024-09-02 09:45:00', '9788954651134', '하늘초등학교', '인터파크',
  'D-003', '아주 특별한 우리 반 친구들과 함께 떠나는 여름방학 과학 탐구 여행', '이탐구', '문학동네', '2023', 0, '',
  15800, 1, '1', '초등', '과학', 'SC', 72, 11376, '', '2024-09-03 10:00:00', 'bj240903100000100', 'y', NULL, 0, NULL,
  NULL, 0, 0, 'admin', 'haneul'),
 ('od24-0902-094500700', '하늘초 9월 주문', '2024-09-02 09:45:00', '9791162540640', '하늘초등학교', '인터파크',
  'D-004', '구름빵', '백희나', '한솔수북', '201107', 0, '', 11000, 1, '1', '유아', '그림책', 'HC', 75, 8250, '',
  '2024-09-03 10:00:00', 'bj240903100000100', 'y', '2024-09-05 11:20:00', 1, 1, NULL, 0, 0, 'admin', 'haneul'),
 ('od24-0902-094500700', '하늘초 9월 주문', '2024-09-02 09:45:00', '9788983920775', '하늘초등학교', '현매_서울서적',
  'D-005', '마당을 나온 암탉', '황선미', '사계절', '2000', 0, '', 12000, 1, '1', '아동', '동화', 'SC', 80, 9600, '',
  '2024-09-03 10:00:00', 'bj240903100000100', 'y', '2024-09-05 11:25:00', 1, 0, '2024-09-05 11:25:00', 1, 0, 'admin',
  'haneul'),
 ('od24-0902-094500700', '하늘초 9월 주문', '2024-09-02 09:45:00', '9780747532699', '하늘초등학교', '현매_서울서적',
  'D-006', 'Harry Potter and the Philosopher''s Stone', 'J. K. Rowling', 'Bloomsbury', '1997', 12.50, 'USD', 15000,
  3, '1', '청소년', '소설', 'SC', 80, 12000, '', '2024-09-03 10:00:00', 'bj240903100000100', 'y', '2024-09-05 11:30:00',
  1, 1, NULL, 0, 0, 'admin', 'haneul');
