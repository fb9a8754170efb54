"""Eve, a scripted client, writes into her own rows what the app never writes: a name of mixed
directions with joiners and an emoji, counters below zero and beyond 64 bits, a caption-like tag of
control characters, and a scene file that is not one. The backend refuses what is not hers; the
operator then writes rows whose ids could be no scene's, as an older backend would have.

Usage: 2-eve.py BACKEND-DATA-FOLDER OPERATOR-KEY OPERATOR-SECRET
"""

import hashlib
import struct
import sys
import time

from scripted_client import Backend, answer

FOLDER, OPERATOR_KEY, OPERATOR_SECRET = sys.argv[1:4]
backend = Backend(FOLDER)
ODD = "\u202eliveE\u200b\u200d\u2067\u05e2\u05d3\u05df \U0001F469\u200d\U0001F467\u0301\u0301"
CONTROL = "line\x01\x07\x1b[31m\x7f\nnext\ttab\r"


def update(client, table, key, values):
    names = {f"#a{i}": name for i, name in enumerate(values)}
    bound = {f":v{i}": value for i, value in enumerate(values.values())}
    return answer(client.update_item, TableName=table, Key=key,
                  UpdateExpression="SET " + ", ".join(f"#a{i} = :v{i}" for i in range(len(names))),
                  ExpressionAttributeNames=names, ExpressionAttributeValues=bound)


operator = {"aws_access_key_id": OPERATOR_KEY, "aws_secret_access_key": OPERATOR_SECRET}
database, storage = backend.connect("dynamodb", operator), backend.connect("s3", operator)
ann = database.get_item(TableName="ZemblorUserNames", Key={"NameLC": {"S": "ann able"}})["Item"]
ann = ann["Id"]["S"]
donor = database.get_item(TableName="QuorvelPicks",
                          Key={"List": {"S": "featured"}, "Position": {"N": "2"}})["Item"]
donor_row = database.get_item(TableName="VelvaneScenes",
                              Key={"UserId": donor["UserId"], "SceneId": donor["SceneId"]})["Item"]
FILES = {ending: (bucket, storage.get_object(
    Bucket=bucket, Key=donor["UserId"]["S"] + "/" + donor["SceneId"]["S"] + ending)["Body"].read())
    for bucket, ending in [("velvane-scenes", ".wsc"), ("velvane-scenethumbs", ".jpg"),
                           ("velvane-animthumbs", ".vt")]}

eve, keys = backend.log_in("eve's device")
eve_database, eve_storage = backend.connect("dynamodb", keys), backend.connect("s3", keys)
COUNTERS = ["TotalViews", "TotalDownloads", "Shares", "Likes", "Liked", "Following", "Followers",
            "Scenes"]
me = {"Id": {"S": eve}}
accepted = {
    "her name": update(eve_database, "ZemblorUsers", me, {"Name": {"S": ODD}}),
    "her counters": update(eve_database, "VelvaneUsers", me,
                           {"Name": {"S": ODD}, **{name: {"N": "0"} for name in COUNTERS},
                            "Followers": {"N": "-5"}, "Likes": {"N": "9223372036854775808"}}),
}


def scene(tag, files=None, **row):
    """Her scene under a new id: the donor's files, or those given, and its row."""
    sid = hashlib.md5(f"{tag} {eve}".encode()).hexdigest()
    for ending, (bucket, body) in {**FILES, **(files or {})}.items():
        accepted[f"{tag} {ending}"] = answer(eve_storage.put_object, Bucket=bucket,
                                             Key=f"{eve}/{sid}{ending}", Body=body)
    now = {"N": str(int(time.time() * 1000))}
    fields = {**donor_row, "Name": {"S": ODD}, "ModTimeUTC": now, "CreateTimeUTC": now,
              "Tag1": {"S": tag}, **row}
    fields = {name: value for name, value in fields.items() if name not in ("UserId", "SceneId")}
    accepted[tag] = update(eve_database, "VelvaneScenes",
                           {"UserId": {"S": eve}, "SceneId": {"S": sid}}, fields)
    return sid


wsc = FILES[".wsc"][1]
scene("strange", Tag2={"S": CONTROL}, Likes={"N": "-7"}, LifeViews={"N": "9223372036854775808"})
scene("broken", {".wsc": ("velvane-scenes", wsc[:40] + bytes(b ^ 0x5A for b in wsc[40:]))})
if any(result != "accepted" for result in accepted.values()):
    sys.exit(f"The backend refused her own rows: {accepted}")

# A thumbnail that says that it is 30000 pixels square.
huge = bytearray(FILES[".jpg"][1])
frame = next(i for i in range(len(huge) - 1) if huge[i] == 0xFF and huge[i + 1] in (0xC0, 0xC2))
huge[frame + 5:frame + 9] = struct.pack(">HH", 30000, 30000)
refused = {
    "a like in Ann's name": answer(
        eve_database.put_item, TableName="VelvaneLikes",
        Item={"UserId": {"S": ann}, "LikedUS": {"S": f"{eve},{'0' * 32}"},
              "UserLikes": {"N": "1"}, "LikeTime": {"N": "1"}}),
    "a follow in Ann's name": answer(
        eve_database.put_item, TableName="VelvaneFollowing",
        Item={"UserId": {"S": ann}, "Following": {"S": eve}, "ModTime": {"N": "1"},
              "FollowerLikes": {"N": "0"}}),
    "Ann's name": update(eve_database, "VelvaneUsers", {"Id": {"S": ann}},
                         {"Name": {"S": "Eve's"}}),
    "a huge thumbnail": answer(eve_storage.put_object, Bucket="velvane-scenethumbs",
                               Key=f"{eve}/{'1' * 32}.jpg", Body=bytes(huge)),
}
wrong = {what: code for what, code in refused.items() if code == "accepted"}
if wrong:
    sys.exit(f"The backend did not refuse: {wrong}")

# Rows whose ids could be no scene's, among her broken scene's, as an older backend let them in.
for sid in ["../../etc/passwd", "0123456789abcdef\x00"]:
    database.put_item(TableName="VelvaneScenes",
                      Item={**donor_row, "UserId": {"S": eve}, "SceneId": {"S": sid},
                            "Name": {"S": "N" * 10000}, "Tag1": {"S": "broken"}})
print(f"Eve {eve} wrote her rows; refused: {refused}")
