-- wrk script: POST the file named by BODY_FILE to the upload path.
local body = io.open(os.getenv("BODY_FILE"), "rb"):read("*a")
wrk.method = "POST"
wrk.body = body
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Backup-Token"] = os.getenv("VEYDRA_BACKUP_KEY")
wrk.headers["X-Backup-ID"] = "000102030405060708090a0b0c0d0e0f"

function done(summary, latency, requests)
  io.write(string.format("non-200 answers: %d\n", summary.errors.status))
end
