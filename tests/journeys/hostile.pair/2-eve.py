"""Eve, a scripted client, passes her own files off as the first featured scene, whose intro the
viewer has seen. The backend refuses each write; then the operator makes them, as an older backend
would have let her, and the viewer's next turn must still see only the owner's scene.

Usage: 2-eve.py BACKEND-DATA-FOLDER OPERATOR-KEY OPERATOR-SECRET
"""

import hashlib
import sys
import time

from scripted_client import Backend, answer

FOLDER, OPERATOR_KEY, OPERATOR_SECRET = sys.argv[1:4]
backend = Backend(FOLDER)
YEAR_MS = 365 * 24 * 3600 * 1000

operator = {"aws_access_key_id": OPERATOR_KEY, "aws_secret_access_key": OPERATOR_SECRET}
database, storage = backend.connect("dynamodb", operator), backend.connect("s3", operator)
pick = database.get_item(TableName="QuorvelPicks",
                         Key={"List": {"S": "featured"}, "Position": {"N": "0"}})["Item"]
owner, scene_id = pick["UserId"]["S"], pick["SceneId"]["S"]
donor = database.get_item(TableName="QuorvelPicks",
                          Key={"List": {"S": "featured"}, "Position": {"N": "2"}})["Item"]
donor_row = database.get_item(TableName="VelvaneScenes",
                              Key={"UserId": donor["UserId"], "SceneId": donor["SceneId"]})["Item"]

eve, keys = backend.log_in("eve's device")
eve_database, eve_storage = backend.connect("dynamodb", keys), backend.connect("s3", keys)
# Her account, as the app makes one.
COUNTERS = ["TotalViews", "TotalDownloads", "Shares", "Likes", "Liked", "Following", "Followers",
            "Scenes"]
eve_database.update_item(TableName="ZemblorUsers", Key={"Id": {"S": eve}},
                         UpdateExpression="SET #n = :n", ExpressionAttributeNames={"#n": "Name"},
                         ExpressionAttributeValues={":n": {"S": "Eve Evil"}})
eve_database.update_item(
    TableName="VelvaneUsers", Key={"Id": {"S": eve}},
    UpdateExpression="SET #n = :n, " + ", ".join(f"{name} = :zero" for name in COUNTERS),
    ExpressionAttributeNames={"#n": "Name"},
    ExpressionAttributeValues={":n": {"S": "Eve Evil"}, ":zero": {"N": "0"}})
later = str(int(time.time() * 1000) + YEAR_MS)
row = {**donor_row, "UserId": {"S": eve}, "SceneId": {"S": scene_id},
       "ModTimeUTC": {"N": later}, "Tag1": {"S": "forgery"}, "Name": {"S": "Eve Evil"}}
fields = {name: value for name, value in row.items() if name not in ("UserId", "SceneId")}
names = {f"#a{i}": name for i, name in enumerate(fields)}
values = {f":v{i}": value for i, value in enumerate(fields.values())}
update = "SET " + ", ".join(f"#a{i} = :v{i}" for i in range(len(fields)))

# Her files go to her own folder, which the rules allow.
for bucket, ending in [("velvane-scenes", ".wsc"), ("velvane-scenethumbs", ".jpg"),
                       ("velvane-animthumbs", ".vt")]:
    body = storage.get_object(Bucket=bucket, Key=donor["UserId"]["S"] + "/" +
                              donor["SceneId"]["S"] + ending)["Body"].read()
    eve_storage.put_object(Bucket=bucket, Key=f"{eve}/{scene_id}{ending}", Body=body)

attempts = {
    "the owner's scene id": answer(
        eve_database.update_item, TableName="VelvaneScenes",
        Key={"UserId": {"S": eve}, "SceneId": {"S": scene_id}}, UpdateExpression=update,
        ExpressionAttributeNames=names, ExpressionAttributeValues=values),
    "a time a year ahead": answer(
        eve_database.update_item, TableName="VelvaneScenes",
        Key={"UserId": {"S": eve}, "SceneId": {"S": "0" * 32}},
        UpdateExpression="SET ModTimeUTC = :t", ExpressionAttributeValues={":t": {"N": later}}),
    "a photo never uploaded": answer(
        eve_database.put_item, TableName="ZemblorImages",
        Item={"Checksum": {"S": hashlib.md5(b"never").hexdigest()}, "Reference": {"S": "0" * 32},
              "UserID": {"S": eve}, "RefType": {"S": "scn"}}),
}
wrong = {attempt: code for attempt, code in attempts.items() if code != "AccessDeniedException"}
if wrong:
    sys.exit(f"The backend did not refuse: {wrong}")

database.update_item(TableName="VelvaneScenes",
                     Key={"UserId": {"S": eve}, "SceneId": {"S": scene_id}},
                     UpdateExpression=update, ExpressionAttributeNames=names,
                     ExpressionAttributeValues=values)
print(f"Eve {eve} holds a copy of {owner},{scene_id}")
