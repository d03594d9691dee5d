SELECT 1;
-- c
SELECT 'a;b' FROM t; /* x */ {fn CONCAT(a, b)};
DELIMITER $;
CREATE x BEGIN y; END$
