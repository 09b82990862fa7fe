-- A level report with a request-id as the service of layout 4 sent it: the saved economy's
-- version looked up on its own, then the transaction with every statement a round trip of its
-- own (the allowance, the credit and the play seen each an UPDATE of the player's row).
-- Players are named 'p' || id (the benchmark renames them); -D day=N is today.
\set p random(1, :players)
\set t random(0, 11)
SELECT value FROM meta WHERE key = 'economy';
BEGIN ISOLATION LEVEL READ COMMITTED;
SELECT id, uuid, sign_count, balance, earned, levels, triples, triples_due, levels_due FROM players WHERE uuid = 'p' || :p FOR UPDATE;
SELECT answers FROM request_memory WHERE player_id = :p;
UPDATE players SET triples_due = triples_due + 1000 * :t, levels_due = levels_due + 10000 WHERE id = :p;
UPDATE players SET balance = balance + :t, earned = earned + :t, triples = triples + :t, levels = levels + 1 WHERE id = :p;
INSERT INTO daily (player_id, day, levels, triples, gold) VALUES (:p, :day, 1, :t, :t) ON CONFLICT (player_id, day) DO UPDATE SET levels = daily.levels + 1, triples = daily.triples + :t, gold = daily.gold + :t;
UPDATE players SET play_seconds = play_seconds + 1, play_triples = play_triples + :t, play_levels = play_levels + 1, last_report = last_report + 1 WHERE id = :p;
INSERT INTO request_memory (player_id, answers) VALUES (:p, repeat(md5(:t::text), 38)) ON CONFLICT (player_id) DO UPDATE SET answers = excluded.answers;
COMMIT;
