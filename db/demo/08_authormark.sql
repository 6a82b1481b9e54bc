-- Small demo author-mark tables (made-up marks, not a published table) to try every lookup with.

-- Syllable tables: the second character of an author's name to its number.
INSERT INTO LEEJAESHUL2_AUTHORCODE (gubun, code) VALUES
 ('가', '11'), ('길', '17'), ('동', '26'), ('민', '35'), ('수', '47'), ('영', '56'), ('정', '64'), ('준', '66'),
 ('지', '71'), ('철', '78'), ('현', '92'), ('희', '97');
INSERT INTO LEEJAESHUL5_AUTHORCODE (gubun, code) VALUES
 ('가', '12'), ('길', '15'), ('동', '28'), ('민', '33'), ('수', '45'), ('영', '58'), ('정', '63'), ('준', '67'),
 ('지', '72'), ('철', '79'), ('현', '91'), ('희', '96');
INSERT INTO LEEJAESHUL6_AUTHORCODE (gubun, code) VALUES
 ('가', '13'), ('길', '14'), ('동', '27'), ('민', '34'), ('수', '46'), ('영', '57'), ('정', '65'), ('준', '68'),
 ('지', '73'), ('철', '77'), ('현', '93'), ('희', '98');

-- Range tables: a name or the beginning of one; a name not listed takes the mark of the greatest key below it.
INSERT INTO JANGILSE_AUTHORCODE (gubun, code) VALUES
 ('가', '11'), ('강', '13'), ('고', '17'), ('김', '21'), ('김영', '23'), ('나', '26'), ('류', '31'), ('박', '37'),
 ('박정', '39'), ('서', '43'), ('손', '46'), ('신', '48'), ('안', '52'), ('오', '56'), ('유', '61'), ('이', '65'),
 ('이정', '68'), ('임', '71'), ('장', '74'), ('정', '78'), ('조', '81'), ('최', '86'), ('한', '91'), ('홍', '95'),
 ('황', '97');
INSERT INTO ORIENT_AUTHORCODE (gubun, code) VALUES
 ('가', '1'), ('고', '12'), ('김', '19'), ('나', '24'), ('모', '33'), ('박', '38'), ('사', '42'), ('야마', '51'),
 ('오', '55'), ('이', '61'), ('장', '72'), ('주', '76'), ('하', '88'), ('호', '93');
INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES
 ('A', '111'), ('Ab', '119'), ('Al', '142'), ('An', '157'), ('B', '112'), ('Ba', '116'), ('Bro', '879'),
 ('C', '121'), ('Ca', '129'), ('D', '111'), ('Do', '657'), ('E', '111'), ('F', '111'), ('G', '111'),
 ('H', '111'), ('J', '111'), ('K', '111'), ('L', '111'), ('M', '111'), ('Mc', '133'), ('O''B', '12'),
 ('O''C', '15'), ('P', '111'), ('R', '111'), ('S', '111'), ('Smi', '642'), ('Smith', '664'), ('Smith J', '665  '),
 ('T', '111'), ('W', '111'), ('Z', '99');

-- Title letter: the initial consonant of every Hangul syllable (digits and Latin letters are left out,
-- so the windows' own fall-backs can be tried).
SET SESSION max_recursive_iterations = 20000;
INSERT INTO FIRST_CHAR_AUTHORCODE (gubun, code)
WITH RECURSIVE syllable(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM syllable WHERE n < 11171)
SELECT CONVERT(CHAR(44032 + n USING ucs2) USING utf8mb4),
       ELT(FLOOR(n / 588) + 1, 'ㄱ', 'ㄲ', 'ㄴ', 'ㄷ', 'ㄸ', 'ㄹ', 'ㅁ', 'ㅂ', 'ㅃ', 'ㅅ', 'ㅆ', 'ㅇ', 'ㅈ', 'ㅉ', 'ㅊ',
           'ㅋ', 'ㅌ', 'ㅍ', 'ㅎ')
FROM syllable;
