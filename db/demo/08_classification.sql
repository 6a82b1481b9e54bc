-- A small made-up extract of the two classification schedules, enough to try the browser with. A site
-- loads its licensed schedules into KDC_TABLE and DDC_TABLE instead.

INSERT INTO KDC_TABLE (CODE, CONTENTS) VALUES
 ('000', '총류'), ('010', '도서학, 서지학'), ('020', '문헌정보학'), ('100', '철학'), ('150', '동양철학, 동양사상'),
 ('300', '사회과학'), ('370', '교육학'), ('400', '순수과학'), ('410', '수학'), ('500', '기술과학'),
 ('600', '예술'), ('650', '회화, 도화'), ('700', '언어'), ('710', '한국어'), ('800', '문학'),
 ('810', '한국문학'), ('811', '한국시'), ('813', '한국소설'), ('813.6', '한국소설 - 근대'),
 ('813.7', '한국소설 - 현대'), ('814', '한국수필'), ('840', '영미문학'), ('843', '영미소설'),
 ('900', '역사'), ('911', '한국사');

INSERT INTO DDC_TABLE (CODE, CONTENTS) VALUES
 ('000', 'Computer science, information & general works'), ('004', 'Computer science'),
 ('100', 'Philosophy & psychology'), ('150', 'Psychology'), ('300', 'Social sciences'), ('370', 'Education'),
 ('500', 'Science'), ('510', 'Mathematics'), ('800', 'Literature'), ('810', 'American literature in English'),
 ('813', 'American fiction in English'), ('820', 'English & Old English literatures'),
 ('823', 'English fiction'), ('823.9', 'English fiction, 1900-'), ('895', 'Literatures of East & Southeast Asia'),
 ('895.7', 'Korean literature'), ('895.73', 'Korean fiction'), ('900', 'History & geography'),
 ('951.9', 'History of Korea');
