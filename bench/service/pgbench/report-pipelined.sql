-- A level report with a request-id as the service sends it now: two round trips, the reads
-- (the player's row and its remembered answers locked together, the saved economy's version
-- beside them) and then the whole write in one statement with the commit.
-- Players are named 'p' || id (the benchmark renames them); -D day=N is today.
\set p random(1, :players)
\set t random(0, 11)
\startpipeline
BEGIN ISOLATION LEVEL READ COMMITTED;
SELECT p.id, p.uuid, p.sign_count, p.balance, p.earned, p.levels, p.triples, p.triples_due, p.levels_due, (SELECT value FROM meta WHERE key = 'economy'), m.answers FROM players p JOIN request_memory m ON m.player_id = p.id WHERE p.uuid = 'p' || :p FOR UPDATE OF p, m;
\endpipeline
\startpipeline
WITH credited AS (UPDATE players SET balance = balance + :t, earned = earned + :t, triples = triples + :t, levels = levels + 1, triples_due = triples_due + 1000 * :t, levels_due = levels_due + 10000, play_seconds = play_seconds + CASE WHEN last_report + 1 - last_report BETWEEN 0 AND 300 THEN 1 ELSE 0 END, play_triples = play_triples + :t, play_levels = play_levels + 1, last_report = last_report + 1 WHERE id = :p), today AS (INSERT INTO daily (player_id, day, levels, triples, gold) VALUES (:p, :day, 1, :t, :t) ON CONFLICT (player_id, day) DO UPDATE SET levels = daily.levels + 1, triples = daily.triples + :t, gold = daily.gold + :t) INSERT INTO request_memory (player_id, answers) VALUES (:p, repeat(md5(:t::text), 38)) ON CONFLICT (player_id) DO UPDATE SET answers = excluded.answers;
COMMIT;
\endpipeline
